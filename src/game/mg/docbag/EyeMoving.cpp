/*
 * Shifts a pupil towards the pointer, by the full distance when near and by its reach otherwise.
 */
#include "mg/docbag/EyeMoving.h"

#include <cmath>

#include "mg/MG_mg_doctor.h"

void EyeMoving::setBase(std::shared_ptr<platform::DisplayObject> displayObject) {
    dobj = std::move(displayObject);
    baseX = dobj->x();
    baseY = dobj->y();
    maxshift = 4;
    const std::string& name = dobj->name();
    const auto at = name.find("__rad");
    if (at != std::string::npos) {
        // One digit after the marker; none (or not a digit) leaves the pupil at rest.
        const std::size_t digit = at + 5;
        // A name with "__rad7" gives a reach of 7; one without the marker keeps 4.
        maxshift = digit < name.size() && std::isdigit(static_cast<unsigned char>(name[digit])) ? name[digit] - '0' : 0;
    }
    maxshift2 = maxshift * maxshift;
}

void EyeMoving::updateToMouse() {
    if (!dobj || !MG_mg_doctor::mouseX_ || !MG_mg_doctor::mouseY_) return;
    // The pupil goes back to rest first, because globalToLocal measures from where it now stands.
    dobj->setPosition(baseX, baseY);
    const platform::Point v = dobj->globalToLocal({MG_mg_doctor::mouseX_(), MG_mg_doctor::mouseY_()});
    const double d2 = double(v.x) * v.x + double(v.y) * v.y;
    if (d2 < maxshift2) {
        dobj->setPosition(baseX + v.x, baseY + v.y);
        return;
    }
    // With a reach of 4 and the finger at (30, 40), the pupil shifts by (2.4, 3.2).
    const double a = std::atan2(v.y, v.x);
    dobj->setPosition(float(baseX + maxshift * std::cos(a)), float(baseY + maxshift * std::sin(a)));
}

void EyeMoving::dispose() {
    dobj.reset();
    platform::Sprite::dispose();
}
