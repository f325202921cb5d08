#pragma once
// One patient of the doctor: his faces, his outline, the organ places he was drawn with,
// and the organs lying on him at the last check.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform::anim {
class Library;
}
class Organ;

class Man : public platform::Sprite {
public:
    // Wraps his organ pictures and marks every place with a "noorgan" picture of the library.
    void initializeMe(const std::shared_ptr<platform::anim::Library>& library);
    // Whether `lstOrgans` is his own set at his places; shows the matching face.
    bool checkHappiness();
    // The same test on a list of organs, changing nothing.
    bool wouldBeHappy(const std::vector<std::shared_ptr<Organ>>& organs) const;
    // Whether a point of `space` lies in a picture of his tree (each in its own coordinates).
    bool covers(platform::Point point, const platform::DisplayObject* space) const;

    bool isHappy() const;
    float faceCenterX() const;
    float faceCenterY() const;

    void dispose() override;

    std::vector<std::shared_ptr<Organ>> lstOrgans;
    std::vector<platform::Point> lstPlaces;
    std::array<std::optional<platform::Point>, 10> arrPlaces;
    int totalOrgans = 0;
    bool tmpHappy = false;
    std::shared_ptr<platform::DisplayObject> mcHappy, mcDead, mcShape;
};
