#include "qx/QXUtils.h"

#include <chrono>
#include <limits>

#include <unordered_set>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Filter.h"
#include "qx/NumberText.h"
#include "qx/debug/Trace.h"

namespace qx {
namespace {

// The moment the program's static data was set up: as near to its start as we get.
const auto applicationStart = std::chrono::steady_clock::now();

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

double real(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? NumberText::parse(f[i]) : std::numeric_limits<double>::quiet_NaN();
}

double integer(const std::vector<std::string>& f, std::size_t i) {
    return i < f.size() ? NumberText::parseLeadingInteger(f[i]) : std::numeric_limits<double>::quiet_NaN();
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
    return {real(f, 0), real(f, 1), integer(f, 2), real(f, 3), real(f, 4), real(f, 5)};
}

void QXUtils::alignPivotTopLeft(platform::DisplayObject* object) {
    if (!object) return;
    if (!object->parent()) {
        debug::_trace("CAN'T ALIGN PIVOT WITHOT PARENT");
        return;
    }
    const platform::Rect inParent = object->getBounds(object->parent());
    const platform::Rect own = object->getBounds(object);
    object->setPivotX(own.left());
    object->setPivotY(own.top());
    object->setX(inParent.left());
    object->setY(inParent.top());
}

void QXUtils::removeObjectFilter(platform::DisplayObject* object) {
    if (!object || !object->filter()) return;
    auto filter = object->filter();
    object->setFilter(nullptr);
    filter->dispose();
}

void QXUtils::clearNativeContainerFull(platform::DisplayObjectContainer* container) {
    if (!container) return;
    try {
        std::unordered_set<const platform::DisplayObjectContainer*> visited;
        std::vector<std::shared_ptr<platform::DisplayObjectContainer>> pending;
        auto clear = [&](platform::DisplayObjectContainer* c) {
            if (!visited.insert(c).second) return;
            // Hold the removed containers so that their own children can be cleared next.
            for (const auto& child : c->children())
                if (auto sub = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(child))
                    pending.push_back(sub);
            c->removeChildren();
        };
        clear(container);
        while (!pending.empty()) {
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
    return timeStampStr(double(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

std::string QXUtils::timeStampStr(double milliseconds) {
    return "TIMESTAMP: " + NumberText::format(milliseconds / 1000);
}

}  // namespace qx
