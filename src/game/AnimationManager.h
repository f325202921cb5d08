#pragma once
// The game's shared tween and particle effects: flights into the inventory and onto
// scene objects, the found-object flight and the strike-through of its name, the glint
// and the show-all burst, and the small show and hide animations of windows. Each
// effect is one call on the interface or the scene clock (EngineVars); a callback
// given to an effect runs exactly once when it is over, also when its object was
// disposed on the way. A missing clock or particle asset is logged: the effect then
// runs without it (no clock: the callback runs at once).
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"
#include "platform/particles/ParticleSystem.h"

namespace platform {
class AssetStore;
}

class IScroller;
class SceneItem;

class AnimationManager {
public:
    AnimationManager() = delete;
    using Callback = std::function<void()>;
    using Object = std::shared_ptr<platform::DisplayObject>;

    // The application-folder store that serves the particle settings documents.
    static void setApplicationAssets(std::shared_ptr<const platform::AssetStore> assets);
    // The scene's pan and zoom controller, asked to zoom back before a draggable flies.
    static void setScroller(std::function<IScroller*()> instance);

    static void animateApplyInventory(const Object& icon, const Object& target, Callback callback);
    static void animateApplyDraggable(const Object& draggable, const Object& target, Callback callback);
    static void animatePutItemToInventory(const Object& slotIcon, platform::Point target, Callback callback,
                                          const Object& caption = nullptr);
    // `unused` is accepted as callers pass it and ignored.
    static void animateFoundHOItem(const Object& clip, platform::Point firstPoint, platform::Point lastPoint,
                                   const std::any& unused = {}, Callback callback = nullptr);
    static void animateFoundHOItemName(const Object& entry, Callback callback = nullptr);
    // Scene items carry their display object in `data` (a shared_ptr to a display object
    // or a container).
    static void animateGlowAll(const std::vector<std::shared_ptr<SceneItem>>& items);
    static void animateGlint(const std::shared_ptr<SceneItem>& item);

    static void animateUIWindowShowWithFade(const Object& window);
    static void animateUIWindowHideWithFade(const Object& window);
    static void animateInventoryPopupWindowShow(const Object& window);
    static void animateUIShow(const Object& window);
    static void animateUIHide(const Object& window);
    static void animateBubbleShow(const Object& bubble);
    static void animateShowCredits(const Object& credits);
    static void animateCombine(const Object& first, const Object& second, const Object& plus, bool valid,
                               Callback callback);
    static void animateShowLoadingScreen(const Object& screen, Callback callback = nullptr);
    static void animatePutInventoryItemBack(const Object& icon, platform::Point point, Callback callback = nullptr);

    // Takes down what the burst and the glints leave in the display and lifts the
    // burst's block; the shared trails leave the display but are kept. The controller
    // calls it when it purges the clocks and when a scene loads. A burst also stops
    // blocking by itself once the clocks it runs on were purged.
    static void purge();

    // For tests: whether a show-all burst is blocked now, and the emitters and cursors
    // of the running burst.
    static bool glowAllBlocked();
    static std::size_t burstEmitterCount() { return burst_.size(); }

    // Settings and interface images of the effects.
    static inline const std::string PARTICLE_DRAG = "particle_hidden_draggable";
    static inline const std::string PARTICLE_FOUND = "particle_hidden";
    static inline const std::string PARTICLE_STRIKE = "particle_hidden_strike";
    static inline const std::string PARTICLE_GLINT = "particle_glint";
    static inline const std::string PARTICLE_SHOWALL = "particle_glint_showall";

private:
    struct BurstEntry {
        std::shared_ptr<platform::ParticleSystem> emitter;
        Object cursor;
    };

    static std::shared_ptr<platform::ParticleSystem> makeEmitter(const std::string& settings, const std::string& image);
    // A shared emitter, made again when it is missing or was disposed with a tree it was in.
    static std::shared_ptr<platform::ParticleSystem> shared(std::shared_ptr<platform::ParticleSystem>& slot,
                                                            const std::string& settings, const std::string& image);
    static void twoLegFlight(const Object& object, double legTime, platform::Point mid, platform::Point end,
                             double trailTime, std::function<void()> atEnd);
    static void removeBurstEntry(const BurstEntry& entry);
    static void endBurst();

    static inline std::shared_ptr<const platform::AssetStore> assets_;
    static inline std::function<IScroller*()> scroller_;
    static inline std::shared_ptr<platform::ParticleSystem> dragTrail_;
    static inline std::shared_ptr<platform::ParticleSystem> foundTrail_;
    static inline std::shared_ptr<platform::ParticleSystem> strikeSweep_;
    static inline std::shared_ptr<platform::AnimationClock> burstClock_;
    static inline std::shared_ptr<platform::DelayedCall> burstRelease_;
    static inline std::vector<BurstEntry> burst_;
    static inline std::vector<std::weak_ptr<platform::ParticleSystem>> glints_;
};
