/*
 * Sets up a patient from his drawn children and judges whether the right organs lie on him.
 * initializeMe wraps the organ pictures and records their places by type; the happiness test
 * compares organs with those places, and the faces show the result. Hit testing walks the display
 * tree down to single pictures.
 */
#include "mg/docbag/Man.h"

#include <cmath>

#include "mg/docbag/Organ.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "qx/debug/Trace.h"

namespace {
const std::string ORGAN_MARK = "docbagOrgan_";
const std::string NO_ORGAN = "noorgan";

bool isPicture(const platform::DisplayObject& o) {
    return !dynamic_cast<const platform::DisplayObjectContainer*>(&o);
}

// Containers are searched down to their pictures, so gaps between these do not count. Visibility
// is not looked at.
bool coversIn(const platform::DisplayObject& o, platform::Point global) {
    if (isPicture(o)) {
        const platform::Point local = o.globalToLocal(global);
        return o.getBounds(&o).contains(local.x, local.y);
    }
    for (const auto& c : static_cast<const platform::DisplayObjectContainer&>(o).children())
        if (coversIn(*c, global)) return true;
    return false;
}
}  // namespace

void Man::initializeMe(const std::shared_ptr<platform::anim::Library>& library) {
    mcHappy = getChildByName("i_happy");
    mcDead = getChildByName("i_unhappy");
    mcShape = getChildByName("i_shape");
    if (!mcHappy || !mcDead || !mcShape) qx::debug::_trace("mg_doctor: patient", name(), "lacks a face or his outline");
    if (mcShape) mcShape->setVisible(false);
    // The pictures are gathered first, since wrapping them changes the child list this loop runs
    // over.
    std::vector<std::shared_ptr<platform::DisplayObject>> pictures;
    for (const auto& c : children())
        if (c->name().find(ORGAN_MARK) != std::string::npos && !c->name().empty() && std::isdigit(c->name().back()))
            pictures.push_back(c);
    for (const auto& pic : pictures) {
        // The index is read before the Organ constructor takes the picture off its parent, so the
        // wrapper gets the same drawing order.
        const int index = getChildIndex(pic.get());
        auto organ = std::make_shared<Organ>(pic);
        addChildAt(organ, index);
        const platform::Point place{organ->x(), organ->y()};
        lstPlaces.push_back(place);
        arrPlaces[organ->type] = place;
        lstOrgans.push_back(organ);
    }
    const bool canMark = library && !library->isDisposed() && library->isImageSymbol(NO_ORGAN);
    if (!canMark && !lstPlaces.empty()) qx::debug::_trace("mg_doctor: the library has no picture", NO_ORGAN);
    for (const auto& place : lstPlaces) {
        if (!canMark) break;
        auto mark = library->createImage(NO_ORGAN);
        mark->setName(NO_ORGAN);
        mark->setTouchable(false);
        mark->setPosition(place.x, place.y);
        // Slot 1 lies just above the bottom child, so the marks go beneath whatever stood higher.
        addChildAt(mark, std::min(1, numChildren()));
    }
    totalOrgans = int(lstPlaces.size());
}

bool Man::wouldBeHappy(const std::vector<std::shared_ptr<Organ>>& organs) const {
    if (int(organs.size()) != totalOrgans) return false;
    for (const auto& o : organs) {
        // Organ types run from 0 to 9, which fits the ten slots.
        const auto& place = arrPlaces[o->type];
        if (!place) return false;
        // Places are in the man's own coordinates, so his position is taken off the organ's first.
        // Only whole units count: with the man at 100 and a place at 12.7, an organ at 112.2
        // matches, but one at 113 does not.
        if (std::trunc(place->x) != std::trunc(o->x() - x()) || std::trunc(place->y) != std::trunc(o->y() - y()))
            return false;
    }
    return true;
}

bool Man::checkHappiness() {
    const bool happy = wouldBeHappy(lstOrgans);
    if (mcHappy) mcHappy->setVisible(happy);
    if (mcDead) mcDead->setVisible(!happy);
    return happy;
}

bool Man::covers(platform::Point point, const platform::DisplayObject* space) const {
    // Without a space the point is taken as global already.
    const platform::Point global = space ? space->localToGlobal(point) : point;
    for (const auto& c : children())
        if (coversIn(*c, global)) return true;
    return false;
}

// Reads back the face that the last checkHappiness showed.
bool Man::isHappy() const { return mcHappy && mcHappy->visible(); }

float Man::faceCenterX() const { return mcHappy ? mcHappy->x() + mcHappy->width() / 2 + x() : x(); }

float Man::faceCenterY() const { return mcHappy ? mcHappy->y() + y() - 20 : y() - 20; }

void Man::dispose() {
    lstOrgans.clear();
    mcHappy.reset(), mcDead.reset(), mcShape.reset();
    platform::Sprite::dispose();
}
