/*
 * Small static helpers for text, random draws, tap tests, object lookup and sound requests. Two
 * pieces of state outlive a call: the hit test's scratch point and rectangle, and the single sound
 * action that is fired again for each request. The next call overwrites them, so calls from
 * several threads would disturb each other.
 */
#include "Core/Utils.h"

#include <cmath>

#include "Core/Action.h"
#include "Core/Consts.h"
#include "Core/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/render/RenderTexture.h"
#include "platform/util/Heap.h"
#include "qx/QXMath.h"

Utils::Token Utils::getToken(const std::string& source, char delimiter) {
    // Only the first delimiter splits: "a:b:c" at ':' gives "a" and "b:c". "a:" and "a" give the
    // same result, so a caller cannot tell an empty rest from a missing delimiter.
    auto pos = source.find(delimiter);
    if (pos == std::string::npos) return {source, ""};
    return {source.substr(0, pos), source.substr(pos + 1)};
}

std::string Utils::fullTrim(const std::string& text) {
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // A non-space character is known to exist by now, so this search cannot fail. "  ab " has
    // first 2 and last 3, hence a length of 2.
    auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

bool Utils::strToBool(const std::string& text, bool defaultValue) {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return defaultValue;
}

bool Utils::isPlainAssetName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos) return false;
    for (unsigned char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-' || c == '.';
        if (!plain) return false;
    }
    return true;
}

int Utils::randRange(int min, int max) {
    // Computed in double, so that a very wide range does not overflow int. For 3 to 5 the span is
    // 3, and a draw of 0.5 gives floor(1.5) + 3 = 4.
    double span = double(max) - double(min) + 1.0;
    return int(std::floor(qx::QXMath::random() * span) + double(min));
}

std::string Utils::generateRandomString(int length, const std::string& alphabet) {
    std::string out;
    // Without characters there is no index to draw. A length of zero or less also gives an empty
    // text, as the loop then never runs.
    if (alphabet.empty()) return out;
    for (int i = 0; i < length; ++i) {
        auto index = std::size_t(std::floor(qx::QXMath::random() * double(alphabet.size())));
        out += alphabet[index];
    }
    return out;
}

namespace {

// One scratch point and rectangle for every hit test: it runs for each scene object
// on every tap.
platform::Point scratchPoint;
platform::Rect scratchBounds;

// Expects scratchPoint to be in the parent's coordinates already, the space in which the bounds
// are measured. The borders are exclusive: with bounds from 10 to 20 and t = 1, x = 9.5 hits and x
// = 9 does not.
bool overlaps(const platform::DisplayObject& object, const platform::DisplayObject& parent, double t) {
    scratchBounds = object.getBounds(&parent);
    // The overlap must have an area, so flat bounds are never hit.
    if (scratchBounds.width <= 0 || scratchBounds.height <= 0) return false;
    const double x = scratchPoint.x, y = scratchPoint.y;
    return scratchBounds.left() - t < x && x < scratchBounds.right() + t && scratchBounds.top() - t < y &&
           y < scratchBounds.bottom() + t;
}

}  // namespace

bool Utils::hitTest(const platform::Point& globalPoint, const platform::DisplayObject* object, bool checkTouchable,
                    double treshHold) {
    if (!object) return false;
    if (checkTouchable && !object->touchable()) return false;
    const platform::DisplayObject* parent = object->parent();
    if (!parent) return false;
    // Tested child by child, so a tap in the gap between two children misses, and an empty
    // container is never hit. The point goes into the container's own space here, not into its
    // parent's as below.
    if (auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(object)) {
        scratchPoint = container->globalToLocal(globalPoint);
        for (const auto& child : container->children())
            if (child && overlaps(*child, *container, treshHold)) return true;
        return false;
    }
    scratchPoint = parent->globalToLocal(globalPoint);
    return overlaps(*object, *parent, treshHold);
}

std::shared_ptr<platform::Image> Utils::getCopy(const platform::DisplayObject& object) {
    // The image keeps the texture; the render texture itself is not needed afterwards.
    platform::RenderTexture canvas(object.width(), object.height());
    canvas.draw(object);
    return std::make_shared<platform::Image>(canvas.texture());
}

// Without a collector there is nothing pending: what was released is freed already. What
// is left to reclaim is the allocator's hold on the pages the unload freed, given back a
// few frames on, once the screen that follows the unload has had its first frames.
void Utils::clear_memory(double) { platform::Heap::trimSoon(); }

qx::Value Utils::getObjectProperty(const Consts& object, const std::string& name) {
    // A field that really holds -1 looks the same to the caller as a missing one.
    auto value = object.getProperty(name);
    return value ? *value : qx::Value(-1);
}

void Utils::firePlaySoundAction(const std::string& fileName) {
    // Kept between calls, so a listener that stores the pointer would later find another call's
    // file name in it.
    static const std::shared_ptr<Action> playSound = std::make_shared<Action>();
    playSound->type = Consts::instance().ACTION_PLAY_SOUND;
    playSound->setParameter(0, fileName);
    EventManager::instance().fireAction(playSound);
}

std::shared_ptr<platform::DisplayObject> Utils::findByName(const platform::DisplayObject* object,
                                                          const std::string& name) {
    // A null object gives a null cast as well, so both it and a leaf end the recursion here.
    auto* container = dynamic_cast<const platform::DisplayObjectContainer*>(object);
    if (!container) return nullptr;
    for (int i = 0; i < container->numChildren(); ++i) {
        auto child = container->getChildAt(i);
        if (child && child->name() == name) return child;
    }
    // Descends only after all direct children were compared, so a direct child wins over a deeper
    // match inside an earlier sibling.
    for (int i = 0; i < container->numChildren(); ++i)
        if (auto found = findByName(container->getChildAt(i).get(), name)) return found;
    return nullptr;
}

bool Utils::shownAndHit(const std::shared_ptr<platform::DisplayObject>& object, const platform::Point& stagePoint) {
    if (!object || !object->stage()) return false;
    // One hidden ancestor hides the object, so the whole chain of parents has to be visible.
    for (auto* o = object.get(); o; o = o->parent())
        if (!o->visible()) return false;
    return object->getBounds(object->stage()).contains(stagePoint.x, stagePoint.y);
}
