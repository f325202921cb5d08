/*
 * Builds display filters from comma-separated settings, tidies display objects and formats time
 * stamps. A settings text is split into fields, the read functions turn them into doubles with NaN
 * for what cannot be read, and the getFilter functions copy each usable number into a new filter
 * while logging and skipping the rest. The pivot, filter and container helpers change the object
 * they are given and return at once on null.
 */
#include "qx/QXUtils.h"

#include <chrono>
#include <functional>
#include <limits>

#include <unordered_set>

#include "Tracer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Filter.h"
#include "platform/render/Filters.h"
#include "qx/NumberText.h"
#include "qx/debug/Trace.h"

namespace qx {
namespace {

// The moment the program's static data was set up: as near to its start as we get.
const auto applicationStart = std::chrono::steady_clock::now();

// "4,,2" gives "4", "" and "2"; an empty text still gives one empty field, so the result never has
// zero entries.
std::vector<std::string> splitFields(const std::string& settings) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        auto comma = settings.find(',', from);
        fields.push_back(settings.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return fields;
}

// An index past the end is a missing field and gives NaN. An empty field is different: it reads as
// 0 here but as NaN in integer, where no digit comes first.
double real(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? NumberText::parse(f[i]) : std::numeric_limits<double>::quiet_NaN();
}

double integer(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? NumberText::parseLeadingInteger(f[i]) : std::numeric_limits<double>::quiet_NaN();
}

// Colours are 24-bit RGB; higher bits of a setting are dropped.
std::uint32_t rgb(double color) { return NumberText::toUInt32(color) & 0xffffffu; }

// A setting that could not be read leaves the filter's default in place, so that no
// NaN reaches the renderer.
void setIfNumber(double value, const char* field, const std::string& settings, const std::function<void(float)>& set) {
    if (std::isnan(value)) {
        Tracer::show("Filter setting", field, "missing or not a number in", settings);
        return;
    }
    set(float(value));
}

}  // namespace

QXUtils::BlurSettings QXUtils::readBlurSettings(const std::string& settings) {
    auto f = splitFields(settings);
    return {real(f, 0), real(f, 1), real(f, 2)};
}

QXUtils::GlowSettings QXUtils::readGlowSettings(const std::string& settings) {
    auto f = splitFields(settings);
    return {integer(f, 0), real(f, 1), integer(f, 2), real(f, 3)};
}

QXUtils::ShadowSettings QXUtils::readShadowSettings(const std::string& settings) {
    auto f = splitFields(settings);
    // Blur is read as a real here, so "4.7" stays 4.7, while the glow reader cuts it to 4.
    return {real(f, 0), real(f, 1), integer(f, 2), real(f, 3), real(f, 4), real(f, 5)};
}

std::shared_ptr<platform::BlurFilter> QXUtils::getFilterBlur(const std::string& settings) {
    auto s = readBlurSettings(settings);
    auto f = std::make_shared<platform::BlurFilter>();
    setIfNumber(s.blurX, "blurX", settings, [&](float v) { f->setBlurX(v); });
    setIfNumber(s.blurY, "blurY", settings, [&](float v) { f->setBlurY(v); });
    setIfNumber(s.resolution, "resolution", settings, [&](float v) { f->setResolution(v); });
    return f;
}

std::shared_ptr<platform::GlowFilter> QXUtils::getFilterGlow(const std::string& settings) {
    auto s = readGlowSettings(settings);
    auto f = std::make_shared<platform::GlowFilter>();
    // The colour is taken from the double, not from the lambda's float: a float has 24 significant
    // bits and would round a text such as "0xff123457" before rgb masks off the top byte.
    setIfNumber(s.color, "color", settings, [&](float) { f->setColor(rgb(s.color)); });
    setIfNumber(s.alpha, "alpha", settings, [&](float v) { f->setAlpha(v); });
    setIfNumber(s.blur, "blur", settings, [&](float v) { f->setBlur(v); });
    setIfNumber(s.resolution, "resolution", settings, [&](float v) { f->setResolution(v); });
    return f;
}

std::shared_ptr<platform::DropShadowFilter> QXUtils::getFilterShadow(const std::string& settings) {
    auto s = readShadowSettings(settings);
    auto f = std::make_shared<platform::DropShadowFilter>();
    setIfNumber(s.distance, "distance", settings, [&](float v) { f->setDistance(v); });
    setIfNumber(s.angle, "angle", settings, [&](float v) { f->setAngle(v); });
    setIfNumber(s.color, "color", settings, [&](float) { f->setColor(rgb(s.color)); });
    setIfNumber(s.alpha, "alpha", settings, [&](float v) { f->setAlpha(v); });
    setIfNumber(s.blur, "blur", settings, [&](float v) { f->setBlur(v); });
    setIfNumber(s.resolution, "resolution", settings, [&](float v) { f->setResolution(v); });
    return f;
}

void QXUtils::alignPivotTopLeft(platform::DisplayObject* object) {
    if (!object) return;
    if (!object->parent()) {
        debug::_trace("CAN'T ALIGN PIVOT WITHOT PARENT");
        return;
    }
    // Both boxes are measured before anything is set, so they describe the same placement. If the
    // own box starts at (-10, -20) and the one in the parent at (90, 80), the pivot becomes (-10,
    // -20) and the position (90, 80).
    const platform::Rect inParent = object->getBounds(object->parent());
    const platform::Rect own = object->getBounds(object);
    object->setPivotX(own.left());
    object->setPivotY(own.top());
    object->setX(inParent.left());
    object->setY(inParent.top());
}

void QXUtils::removeObjectFilter(platform::DisplayObject* object) {
    if (!object || !object->filter()) return;
    // The filter is fetched before setFilter drops it, and disposed only after the object has let
    // go of it.
    auto filter = object->filter();
    object->setFilter(nullptr);
    filter->dispose();
}

// Empties the tree below the container with a work list instead of recursion, so deep nesting does
// not use up the call stack. An exception ends the walk without reaching the caller.
void QXUtils::clearNativeContainerFull(platform::DisplayObjectContainer* container) {
    if (!container) return;
    try {
        std::unordered_set<const platform::DisplayObjectContainer*> visited;
        std::vector<std::shared_ptr<platform::DisplayObjectContainer>> pending;
        auto clear = [&](platform::DisplayObjectContainer* c) {
            // A container reached twice is cleared once, so the walk ends even if containers refer
            // to each other in a ring.
            if (!visited.insert(c).second) return;
            // Hold the removed containers so that their own children can be cleared next.
            for (const auto& child : c->children())
                if (auto sub = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
                    pending.push_back(sub);
            c->removeChildren();
        };
        clear(container);
        while (!pending.empty()) {
            // This copy keeps the container alive through clear after pop_back drops the list's
            // reference.
            auto next = pending.back();
            pending.pop_back();
            clear(next.get());
        }
    } catch (...) {
        // What was removed stays removed.
    }
}

std::string QXUtils::timeStampStr() {
    auto elapsed = std::chrono::steady_clock::now() - applicationStart;
    // The cast cuts to whole milliseconds; 1500 of them print as "TIMESTAMP: 1.5".
    return timeStampStr(double(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

std::string QXUtils::timeStampStr(double milliseconds) {
    return "TIMESTAMP: " + NumberText::format(milliseconds / 1000);
}

}  // namespace qx
