#pragma once
// The halo of a glow or drop-shadow filter drawn once into a picture of its own, for a
// subject whose own picture stays the same while it moves, turns, scales or fades. A
// live filter draws its subject off-screen and blurs it again in every frame, which on
// a software rasteriser costs several full passes a frame; the baked halo is one quad.
//
// The halo sits in the subject's parent just below the subject and follows the
// subject's placement, alpha and visibility each frame; a drop shadow's offset stays
// fixed on the target (the light does not turn with the subject). The blur is the one
// of the subject's size when it was baked, and a halo saturated by an alpha above 1
// fades evenly with its subject.
#include <memory>

#include "platform/display/DisplayObject.h"
#include "platform/geom/Rect.h"
#include "platform/render/CustomDrawable.h"

namespace platform {
class Texture;
}

class BakedHalo : public platform::DisplayObject, public platform::CustomDrawable {
public:
    ~BakedHalo() override;

    // Takes over the subject's glow or drop-shadow filter: the halo goes in below it and
    // the filter comes off. Null, the filter left as it was, when that cannot be done:
    // no filter of those kinds, no parent, no renderer to draw with.
    static std::shared_ptr<BakedHalo> replaceFilterOf(const std::shared_ptr<platform::DisplayObject>& subject);
    // The same for every glow and drop shadow inside `root` (itself included), for a tree
    // whose pictures stay as they are; returns how many were taken over.
    static int replaceFiltersIn(const std::shared_ptr<platform::DisplayObject>& root);

    void draw(platform::gpu::Painter& painter, const platform::Matrix& toTarget, float alpha,
              platform::gpu::Blend blend) const override;
    void dispose() override;

    // The picture's box in the subject's own space, and the offset on the target.
    platform::Rect rect() const { return rect_; }
    platform::Point offset() const { return offset_; }
    const std::shared_ptr<platform::Texture>& texture() const { return texture_; }

private:
    BakedHalo() = default;

    std::weak_ptr<platform::DisplayObject> subject_;
    std::shared_ptr<platform::Texture> texture_;
    platform::Rect rect_;
    platform::Point offset_;
};
