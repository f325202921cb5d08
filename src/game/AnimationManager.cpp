/*
 * Plays the effects for items, windows and popups as tweens and particles on two clocks, the
 * scene's and the interface's. Methods that take a callback wrap it so that it runs at most once,
 * and still answer when a clock or an object is missing. Longer effects are chains in which one
 * tween starts the next. Three emitters are kept and reused between effects, while the glow over
 * all items has its own clock and list, and glints are tracked one by one. purge() ends the
 * particle effects, but tweens of objects on the two outer clocks are left to their owners.
 */
#include "AnimationManager.h"

#include <algorithm>
#include <numbers>

#include "Core/EngineVars.h"
#include "Core/Locker.h"
#include "Core/SceneItem.h"
#include "IScroller.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/render/Filters.h"
#include "qx/QXMath.h"
#include "qx/QXUtils.h"

using platform::AnimationClock;
using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::ParticleSystem;
using platform::Point;
using platform::Transitions;

namespace {

constexpr double kPi = std::numbers::pi;
// The middle of a stage of 1366 by 768.
constexpr Point kStageCentre{683, 384};
// Fly-in of window children.
constexpr double kFlyShift = 300, kFlyTimeMin = 0.2, kFlyTimeMax = 0.4;
// The burst's block: three times the cursor's 1.9 s.
constexpr double kBurstBlock = 5.7;

void log(const std::string& line) { Tracer::show("AnimationManager: " + line); }

// Runs the callback the first time it is asked to, never again.
std::function<void()> once(AnimationManager::Callback callback) {
    // The callback lives in a shared slot because a std::function can be copied: copies handed to
    // a tween and to a delayed call then use up the same callback. An empty callback is accepted
    // and does nothing.
    auto slot = std::make_shared<AnimationManager::Callback>(std::move(callback));
    return [slot] {
        if (!*slot) return;
        // The slot is emptied before the call, so a callback that leads back here finds nothing to
        // run. A moved-from function has no defined content, hence the explicit null.
        auto fn = std::move(*slot);
        *slot = nullptr;
        fn();
    };
}

// Returns its own reference to the clock, or null with a line in the log. Callers decide what a
// missing clock means for their callback.
std::shared_ptr<AnimationClock> clockOf(bool scene, const char* operation) {
    auto& clock = scene ? EngineVars::sceneJuggler : EngineVars::interfaceJuggler;
    if (!clock) log(std::string(operation) + ": no " + (scene ? "scene" : "interface") + " clock");
    return clock;
}

// The flights that put this filter on take it off again when they end.
void putGlow(DisplayObject& o) { o.setFilter(std::make_shared<platform::GlowFilter>(0xFF00FF, 1.5f, 0.5f, 0.5f)); }

std::shared_ptr<DisplayObject> displayOf(const SceneItem& item) {
    // any_cast matches the exact stored type and knows nothing of base classes, so a container
    // pointer needs its own try. Other content gives null.
    if (const auto* o = std::any_cast<std::shared_ptr<DisplayObject>>(&item.data)) return *o;
    if (const auto* c = std::any_cast<std::shared_ptr<DisplayObjectContainer>>(&item.data)) return *c;
    return nullptr;
}

// Inserts `o` into `parent` just above `below`.
void insertAbove(DisplayObjectContainer& parent, const std::shared_ptr<DisplayObject>& o, const DisplayObject* below) {
    // With below at index 3 the new object goes to 4, and what stood there moves up.
    parent.addChildAt(o, parent.getChildIndex(below) + 1);
}

// A shared emitter moves to the effect that starts now: out of its old place, and the
// old effect's tweens no longer pull its emission point.
void takeOver(ParticleSystem& emitter) {
    emitter.removeFromParent();
    // Both clocks are searched, as the slot does not tell which one the old effect ran on.
    for (auto& clock : {EngineVars::interfaceJuggler, EngineVars::sceneJuggler})
        if (clock) clock->removeTweens(static_cast<DisplayObject*>(&emitter));
}

void removeAndDispose(const std::shared_ptr<DisplayObject>& o) {
    if (!o) return;
    o->removeFromParent(true);
    o->dispose();  // also when it had no parent
}

}  // namespace

void AnimationManager::setApplicationAssets(std::shared_ptr<const platform::AssetStore> assets) {
    assets_ = std::move(assets);
}

// Kept as a function and asked at the moment of use, so the scroller need not exist yet and may be
// null.
void AnimationManager::setScroller(std::function<IScroller*()> instance) { scroller_ = std::move(instance); }

// Gives null, with the reason logged, when the image or the settings are missing. Callers go on
// without particles, so a lost asset does not hold up the game.
std::shared_ptr<ParticleSystem> AnimationManager::makeEmitter(const std::string& settings, const std::string& image) {
    std::shared_ptr<platform::Texture> texture;
    const auto& library = EngineVars::interfaceLibrary;
    if (library && !library->isDisposed() && library->isImageSymbol(image)) texture = library->getImageTexture(image);
    if (!texture) {
        log("no interface image \"" + image + "\" for the particles \"" + settings + "\"");
        return nullptr;
    }
    std::string error;
    // Without an asset store a null document is passed, and the failure comes back through the
    // error text.
    auto ps = ParticleSystem::fromXml(assets_ ? assets_->getXml(settings).get() : nullptr, texture, settings, &error);
    if (!ps) {
        log("particles \"" + settings + "\" not made: " + error);
        return nullptr;
    }
    // Particles lie over items, and must not catch the touches meant for them.
    ps->setTouchable(false);
    return ps;
}

std::shared_ptr<ParticleSystem> AnimationManager::shared(std::shared_ptr<ParticleSystem>& slot,
                                                         const std::string& settings, const std::string& image) {
    // A failed attempt leaves the slot empty, so the next effect tries again.
    if (!slot || slot->isDisposed()) slot = makeEmitter(settings, image);
    return slot;
}

// Flies the object to mid and on to end, with the trail's emission point on a matching pair of
// tweens. The object makes a full turn on the first leg and turns back on the second. The
// interface clock and the object must exist, as the callers have checked.
void AnimationManager::twoLegFlight(const Object& object, double legTime, Point mid, Point end, double trailTime,
                                    std::function<void()> atEnd) {
    auto clock = EngineVars::interfaceJuggler;
    DisplayObjectContainer* parent = object->parent();
    auto trail = shared(dragTrail_, PARTICLE_DRAG, PARTICLE_FOUND);
    if (trail) {
        takeOver(*trail);
        // Emission ends before the flight does. For animateApplyInventory() it lasts 1.7 * 0.7 =
        // 1.19 s of a 1.4 s flight, so the last particles can fade near the target.
        trail->start(trailTime);
        trail->setEmitterPosition(object->x(), object->y());
        clock->add(trail);
        if (parent) {
            // The object is added again after the trail, which leaves it on top with the trail
            // just below.
            parent->addChild(trail);
            parent->addChild(object);
        }
        auto t1 = clock->tween(trail, legTime, Transitions::easeOutBack);
        t1->animate("emitterX", mid.x).animate("emitterY", mid.y);
        // The second leg is not put on the clock here. It starts when the first one ends, and so
        // from wherever that one has brought the emitter.
        auto t2 = std::make_shared<platform::Tween>(trail, legTime, Transitions::easeInBack);
        t2->animate("emitterX", end.x).animate("emitterY", end.y);
        t1->setNextTween(t2);
    }
    auto leg1 = clock->tween(object, legTime, Transitions::easeOutBack);
    leg1->moveTo(mid.x, mid.y).animate("rotation", 2 * kPi);
    auto leg2 = std::make_shared<platform::Tween>(object, legTime, Transitions::easeInBack);
    leg2->moveTo(end.x, end.y).animate("rotation", 0);
    std::weak_ptr<ParticleSystem> weakTrail = trail;
    leg2->onComplete = [weakTrail, atEnd = std::move(atEnd)] {
        // The first flight to end takes the shared trail out, whoever holds it now.
        if (auto t = weakTrail.lock()) t->removeFromParent();
        atEnd();
    };
    leg1->setNextTween(leg2);
}

void AnimationManager::animateApplyInventory(const Object& icon, const Object& target, Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animateApplyInventory");
    if (!clock) return done();
    if (!icon || !target) {
        // The short delay lets the caller return before its callback runs. Only with no clock at
        // all is the callback run at once.
        clock->delayedCall(done, 0.01);
        return;
    }
    const double T = 0.7;
    Point p0{icon->x(), icon->y()};
    // The target sits in another container, so its origin is taken in stage coordinates. The
    // icon's own x and y are used as they are, so its parent's coordinates have to match the
    // stage's.
    Point e = target->localToGlobal({0, 0});
    // The turning point lies halfway across and 200 above the higher end, but not above y = 100.
    // From (200, 700) to (600, 400) it is (400, 200); with the target at y = 250 it would be 50
    // and becomes 100.
    Point m{(p0.x + e.x) / 2, std::max(100.0f, std::min(p0.y, e.y) - 200)};
    twoLegFlight(icon, T, m, e, 1.7 * T, done);
}

void AnimationManager::animateApplyDraggable(const Object& draggable, const Object& target, Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animateApplyDraggable");
    if (!clock) return done();
    if (!draggable || !draggable->asContainer() || !target) {
        clock->delayedCall(done, 0.01);
        return;
    }
    if (scroller_)
        if (IScroller* s = scroller_()) s->zoom();
    const double T = 0.7;
    DisplayObjectContainer* parent = draggable->parent();
    std::weak_ptr<DisplayObject> weakParent = parent ? parent->sharedSelf() : nullptr;
    // The flight raises the object to the top of its parent, so its old depth is noted here to be
    // restored at the end.
    int index = parent ? parent->getChildIndex(draggable.get()) : -1;
    Point p0{draggable->x(), draggable->y()};
    // Taken in the target's own parent, unlike in animateApplyInventory(), so the draggable and
    // the target must share a coordinate space.
    Point e{target->x(), target->y()};
    Point m{(p0.x + e.x) / 2, std::max(100.0f, std::min(p0.y, e.y) - 120)};
    std::weak_ptr<DisplayObject> weak = draggable;
    twoLegFlight(draggable, T, m, e, 1.5 * T, [weak, weakParent, index, p0, done] {
        auto o = weak.lock();
        auto p = weakParent.lock();
        // The scene may have been taken down during the flight, so the object and its parent are
        // both checked. The object goes back to its old depth and place, and the callback runs in
        // any case.
        if (o && p && p->asContainer() && !o->isDisposed()) p->asContainer()->addChildAt(o, index);
        if (o) o->setPosition(p0.x, p0.y);
        done();
    });
}

// Flies the icon through the middle of the stage to its slot in 2.2 s, two legs of 1.1 s, while
// the caption, if there is one, shows and fades in the middle.
void AnimationManager::animatePutItemToInventory(const Object& slotIcon, Point target, Callback callback,
                                                 const Object& caption) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animatePutItemToInventory");
    if (!clock) return done();
    if (!slotIcon || !slotIcon->asContainer()) {
        clock->delayedCall(done, 0.01);
        return;
    }
    putGlow(*slotIcon);
    const double T = 1.1;
    std::weak_ptr<DisplayObject> weak = slotIcon;
    std::weak_ptr<DisplayObject> weakCaption = caption;
    twoLegFlight(slotIcon, T, kStageCentre, target, 1.5 * T, [weak, weakCaption, done] {
        // The caption's tweens are over by now, so hiding it here cuts nothing short.
        if (auto c = weakCaption.lock()) c->setVisible(false);
        if (auto o = weak.lock()) qx::QXUtils::removeObjectFilter(o.get());
        done();
    });
    if (caption) {
        platform::Rect b = caption->getBounds(caption.get());
        // The pivot goes to the middle of the lower edge, so the position set next is where the
        // text stands. Bounds from x = -10 with a width of 200 give a pivot of 90.
        caption->setPivotX(b.x + b.width / 2);
        caption->setPivotY(b.y + b.height);
        caption->setPosition(kStageCentre.x, kStageCentre.y - 100);
        caption->setAlpha(0);
        caption->setVisible(true);
        auto rise = clock->tween(caption, 0.75 * T, Transitions::easeOutBack);
        rise->fadeTo(1).animate("y", kStageCentre.y - 50);
        auto fall = std::make_shared<platform::Tween>(caption, 0.75 * T, Transitions::easeInBack);
        // The whole caption takes 0.825 + 0.44 + 0.825 = 2.09 s, which keeps it inside the 2.2 s
        // of the flight.
        fall->fadeTo(0).animate("y", kStageCentre.y + 100).setDelay(0.4 * T);
        rise->setNextTween(fall);
    }
}

void AnimationManager::animateFoundHOItem(const Object& clip, Point firstPoint, Point lastPoint, const std::any&,
                                          Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(true, "animateFoundHOItem");
    if (!clip || !clock) {
        if (!clip) log("animateFoundHOItem: no object");
        // Touch is released here as well as at the end of the flight, so a caller that locked it
        // is not left locked. The callback comes first in both cases.
        done();
        Locker::unlockTouch();
        return;
    }
    putGlow(*clip);
    const double first = 1.3, second = 0.7;
    auto trail = shared(foundTrail_, PARTICLE_FOUND, PARTICLE_FOUND);
    if (trail) {
        takeOver(*trail);
        // Emits for 1.3 + 0.595 = 1.895 s of the 2 s flight.
        trail->start(first + 0.85 * second);
        trail->setEmitterPosition(clip->x(), clip->y());
        clock->add(trail);
        if (DisplayObjectContainer* parent = clip->parent()) {
            // The trail takes the clip's old depth, and the clip then goes to the top. The index
            // has to be read before the clip is moved.
            parent->addChildAt(trail, parent->getChildIndex(clip.get()));
            parent->addChild(clip);
        }
        auto t1 = clock->tween(trail, first, Transitions::easeOutBack);
        t1->animate("emitterX", firstPoint.x).animate("emitterY", firstPoint.y);
        auto t2 = std::make_shared<platform::Tween>(trail, second, Transitions::easeInBack);
        t2->animate("emitterX", lastPoint.x).animate("emitterY", lastPoint.y);
        t1->setNextTween(t2);
    }
    auto leg1 = clock->tween(clip, first, Transitions::easeOutBack);
    leg1->moveTo(firstPoint.x, firstPoint.y).animate("rotation", 2 * kPi);
    auto leg2 = std::make_shared<platform::Tween>(clip, second, Transitions::easeInBack);
    // From a full turn to minus half a turn, the clip spins back one and a half times while it
    // shrinks and fades to a quarter.
    leg2->moveTo(lastPoint.x, lastPoint.y).animate("rotation", -kPi).scaleTo(0.25).fadeTo(0.25);
    std::weak_ptr<DisplayObject> weak = clip;
    // The trail stays where it is: it stops by itself and waits for the next find.
    leg2->onComplete = [weak, done] {
        if (auto o = weak.lock()) {
            qx::QXUtils::removeObjectFilter(o.get());
            // The found clip is destroyed at the end of its flight, before the callback, so the
            // callback must not count on it.
            removeAndDispose(o);
        }
        done();
        Locker::unlockTouch();
    };
    leg1->setNextTween(leg2);
}

void AnimationManager::animateFoundHOItemName(const Object& entry, Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animateFoundHOItemName");
    // The sweep is drawn in the grandparent, outside the entry's own container, so the entry's
    // bounds are measured there too. Without a grandparent the callback runs at once.
    DisplayObjectContainer* grandparent = entry && entry->parent() ? entry->parent()->parent() : nullptr;
    if (!clock || !grandparent) {
        if (clock) log("animateFoundHOItemName: the entry has no grandparent");
        done();
        return;
    }
    platform::Rect area = entry->getBounds(grandparent);
    auto sweep = shared(strikeSweep_, PARTICLE_STRIKE, PARTICLE_STRIKE);
    if (!sweep) {
        clock->delayedCall(done, 0.5);  // the callback keeps its time
        return;
    }
    takeOver(*sweep);
    sweep->start(0.5);
    // Starts at the middle of the left edge and runs to the right one: an entry at x = 40 that is
    // 160 wide is swept from 40 to 200.
    sweep->setEmitterPosition(area.x, area.y + area.height / 2);
    clock->add(sweep);
    grandparent->addChild(sweep);
    clock->tween(sweep, 0.5, Transitions::easeOut)->animate("emitterX", area.x + area.width);
    // Apart from the tween, which a later sweep may take away.
    clock->delayedCall(done, 0.5);
}

// While this is true, animateGlowAll() drops a new request instead of laying a second burst over
// the first.
bool AnimationManager::glowAllBlocked() {
    // The block lasts while its release is still due on the interface clock and the
    // burst still runs on the scene clock: a purge of either lifts it.
    if (!burstRelease_ || burstRelease_->isComplete()) return false;
    auto& ui = EngineVars::interfaceJuggler;
    auto& scene = EngineVars::sceneJuggler;
    return ui && ui->contains(burstRelease_.get()) && scene && burstClock_ && scene->contains(burstClock_.get());
}

// The emitter leaves the burst's clock before it is disposed, so that the clock does not advance a
// dead object. Either part of the entry may be null.
void AnimationManager::removeBurstEntry(const BurstEntry& entry) {
    if (burstClock_ && entry.emitter) burstClock_->remove(entry.emitter.get());
    removeAndDispose(entry.emitter);
    removeAndDispose(entry.cursor);
}

void AnimationManager::endBurst() {
    if (burstRelease_) burstRelease_->cancel();
    burstRelease_.reset();
    // The list is moved out before its entries are removed. A handler that runs during the removal
    // then finds an empty list, and cannot change the one being walked.
    auto entries = std::move(burst_);
    burst_.clear();
    for (const auto& e : entries) removeBurstEntry(e);
}

void AnimationManager::animateGlowAll(const std::vector<std::shared_ptr<SceneItem>>& items) {
    log("animateGlowAll: " + std::to_string(items.size()) + " items");
    if (glowAllBlocked()) return;
    auto ui = clockOf(false, "animateGlowAll");
    auto scene = clockOf(true, "animateGlowAll");
    if (!ui || !scene) return;
    endBurst();  // what a purged burst left behind
    // The burst runs on a clock nested in the scene's, so it keeps the scene's time and can still
    // be emptied as a whole without touching other scene effects.
    if (!burstClock_) burstClock_ = std::make_shared<AnimationClock>();
    // The release sits on the interface clock, so the end of the block does not depend on the
    // scene clock running.
    burstRelease_ = ui->delayedCall([] { endBurst(); }, kBurstBlock);
    // Added again for each burst, because a purge of the scene clock takes it out.
    scene->add(burstClock_);

    const auto& library = EngineVars::interfaceLibrary;
    double delay = 0;
    for (const auto& item : items) {
        auto object = item ? displayOf(*item) : nullptr;
        if (!object) continue;
        // Items start one after another, the third at 0.36 s. Growing and shrinking take 3.8 s,
        // which leaves 1.9 s of the block for delays: 15 items, the last at 1.8 s, play to the
        // end, and endBurst() cuts later ones short. An item outside the display still uses up its
        // step.
        delay += 0.12;
        DisplayObjectContainer* parent = object->parent();
        if (!parent) {
            log("animateGlowAll: \"" + item->id() + "\" is not in the display");
            continue;
        }
        Object cursor;
        if (library && !library->isDisposed() && library->isImageSymbol(item->cursor))
            cursor = library->createDisplay(item->cursor);
        // An empty sprite takes the place of a missing cursor, so that the tweens and the
        // clean-up, which hang on the cursor, work the same way.
        if (!cursor) cursor = std::make_shared<platform::Sprite>();
        auto emitter = makeEmitter(PARTICLE_SHOWALL, PARTICLE_GLINT);
        const DisplayObject* below = object.get();
        if (emitter) {
            emitter->setEmitterPosition(object->x(), object->y());
            burstClock_->add(emitter);
            std::weak_ptr<ParticleSystem> weak = emitter;
            burstClock_->delayedCall(
                [weak] {
                    if (auto e = weak.lock()) e->start(2.6);
                },
                delay);
            // From the bottom up the order is object, particles, cursor. Without an emitter the
            // cursor goes straight above the object.
            insertAbove(*parent, emitter, below);
            below = emitter.get();
        }
        cursor->setName(object->name() + "_cursor");
        platform::Rect b = cursor->getBounds(cursor.get());
        // A pivot in the middle makes the cursor grow from its centre, which then lies on the
        // object's position.
        cursor->setPivotX(b.x + b.width / 2);
        cursor->setPivotY(b.y + b.height / 2);
        cursor->setPosition(object->x(), object->y());
        cursor->setAlpha(0.1f);
        cursor->setScale(0.1f);
        insertAbove(*parent, cursor, below);
        burst_.push_back({emitter, cursor});

        auto grow = burstClock_->tween(cursor, 1.9, Transitions::easeOutBounce);
        grow->fadeTo(1).scaleTo(1).setDelay(delay);
        auto shrink = std::make_shared<platform::Tween>(cursor, 1.9, Transitions::easeInBack);
        shrink->fadeTo(0).scaleTo(0.1);
        // The address serves only to find the entry again and is not read through. A shared
        // pointer in the cursor's own tween could keep the cursor alive.
        const DisplayObject* key = cursor.get();
        shrink->onComplete = [key] {
            auto it = std::find_if(burst_.begin(), burst_.end(), [key](const BurstEntry& e) { return e.cursor.get() == key; });
            // No entry means that endBurst() has already cleared this cursor away.
            if (it == burst_.end()) return;
            // Copied before the erase, which makes the iterator invalid. The copy also keeps the
            // cursor and the emitter alive for the steps below.
            BurstEntry entry = *it;
            burst_.erase(it);
            removeAndDispose(entry.cursor);
            auto e = entry.emitter;
            if (!e) return;
            // Particles still alive play out first; the block's end takes the rest.
            if (e->isEmitting() || e->numParticles() > 0) {
                // The emitter goes back on the list without its cursor, so that endBurst() can
                // still find it if it does not complete in time.
                burst_.push_back({e, nullptr});
                std::weak_ptr<ParticleSystem> weak = e;
                e->addEventListener(ParticleSystem::COMPLETE, [weak](platform::Event&) {
                    auto self = weak.lock();
                    if (!self) return;
                    auto at = std::find_if(burst_.begin(), burst_.end(),
                                           [&](const BurstEntry& b) { return b.emitter == self; });
                    if (at != burst_.end()) {
                        BurstEntry gone = *at;
                        // Taken off the list before it is disposed, so that the entry is handled
                        // once.
                        burst_.erase(at);
                        removeBurstEntry(gone);
                    }
                });
                return;
            }
            removeBurstEntry({e, nullptr});
        };
        grow->setNextTween(shrink);
    }
}

void AnimationManager::animateGlint(const std::shared_ptr<SceneItem>& item) {
    auto object = item ? displayOf(*item) : nullptr;
    if (!object) return;
    auto clock = clockOf(true, "animateGlint");
    if (!clock) return;
    // Each glint has its own emitter and not a shared one, so that several items can sparkle at
    // the same time.
    auto emitter = makeEmitter(PARTICLE_GLINT, PARTICLE_GLINT);
    if (!emitter) return;
    clock->add(emitter);
    emitter->setEmitterPosition(object->x(), object->y());
    emitter->start(1);
    if (DisplayObjectContainer* parent = object->parent()) insertAbove(*parent, emitter, object.get());
    // Gone once its sparkles are: a long stay in one scene collects none.
    std::weak_ptr<ParticleSystem> weak = emitter;
    std::weak_ptr<AnimationClock> weakClock = clock;
    emitter->addEventListener(ParticleSystem::COMPLETE, [weak, weakClock](platform::Event&) {
        auto e = weak.lock();
        if (!e) return;
        if (auto c = weakClock.lock()) c->remove(e.get());
        removeAndDispose(e);
    });
    // Drops entries whose emitter is gone, which keeps the list short. The pointers are weak, so
    // the list itself holds no emitter alive; it is there for purge().
    std::erase_if(glints_, [](const auto& w) { return w.expired() || w.lock()->isDisposed(); });
    glints_.push_back(emitter);
}

void AnimationManager::animateUIWindowShowWithFade(const Object& window) {
    auto clock = clockOf(false, "animateUIWindowShowWithFade");
    if (!window || !clock) return;
    window->setVisible(true);
    window->setAlpha(0);
    clock->tween(window, 0.2)->fadeTo(1);
}

void AnimationManager::animateUIWindowHideWithFade(const Object& window) {
    auto clock = clockOf(false, "animateUIWindowHideWithFade");
    if (!window || !clock) return;
    auto t = clock->tween(window, 0.1);
    t->fadeTo(0);
    std::weak_ptr<DisplayObject> weak = window;
    // The window is hidden only when the fade is over. Its alpha stays at 0, and
    // animateUIWindowShowWithFade() starts from there.
    t->onComplete = [weak] {
        if (auto w = weak.lock()) w->setVisible(false);
    };
}

void AnimationManager::animateInventoryPopupWindowShow(const Object& window) {
    auto clock = clockOf(false, "animateInventoryPopupWindowShow");
    if (!window || !clock) return;
    window->setVisible(true);
    window->setAlpha(0);
    clock->tween(window, 0.1)->fadeTo(1);
}

void AnimationManager::animateUIShow(const Object& window) {
    auto clock = clockOf(false, "animateUIShow");
    if (!window || !clock) return;
    window->setVisible(true);
    window->setAlpha(0);
    clock->tween(window, 0.2)->fadeTo(1);
    DisplayObjectContainer* c = window->asContainer();
    if (!c) return;
    // The first child is the backdrop and stays.
    for (int i = 1; i < c->numChildren(); ++i) {
        auto child = c->getChildAt(i);
        if (!child) continue;
        // The present place, scale, alpha and rotation are the goal of the flight, so they are
        // read before the child is scattered. The children must be at rest when this is called.
        float x = child->x(), y = child->y(), sx = child->scaleX(), sy = child->scaleY();
        float alpha = child->alpha(), rotation = child->rotation();
        child->setAlpha(0);
        // The start lies up to 600 to either side and between 100 and 400 above the child's place.
        child->setX(x + float(qx::QXMath::randomNum(-kFlyShift, kFlyShift) * 2));
        child->setY(y + float(qx::QXMath::randomNum(-kFlyShift, 0) - 100));
        child->setScale(0.1f);
        child->setRotation(float(qx::QXMath::randomNum(-2 * kPi, 0)));
        auto t = clock->tween(child, qx::QXMath::randomNum(kFlyTimeMin, kFlyTimeMax), Transitions::easeOutBack);
        t->moveTo(x, y).animate("scaleX", sx).animate("scaleY", sy).fadeTo(alpha).animate("rotation", rotation);
        // The children arrive in order, 0.04 s apart: the fifth starts after 0.2 s.
        t->setDelay(i / 25.0);
    }
}

void AnimationManager::animateUIHide(const Object& window) {
    auto clock = clockOf(false, "animateUIHide");
    if (!window || !clock) return;
    std::shared_ptr<DisplayObject> backdrop;
    if (DisplayObjectContainer* c = window->asContainer()) {
        auto first = c->getChildAt(0);
        if (first && first->asContainer() && first->width() > 1300 && first->visible()) {
            // A wide first child counts as the backdrop and disappears at once, so that it does
            // not slide away with the window. Only a visible one is noted, so a backdrop hidden
            // before stays hidden afterwards.
            backdrop = first;
            backdrop->setVisible(false);
        }
    }
    auto t = clock->tween(window, 0.2, Transitions::easeInBack);
    t->fadeTo(0).animate("y", 300);
    std::weak_ptr<DisplayObject> weak = window;
    std::weak_ptr<DisplayObject> weakBackdrop = backdrop;
    t->onComplete = [weak, weakBackdrop] {
        if (auto w = weak.lock()) {
            // Hidden first and then put back to full alpha and y = 0, ready for the next showing.
            // Windows closed this way must have their resting place at y = 0.
            w->setVisible(false);
            w->setAlpha(1);
            w->setY(0);
        }
        if (auto b = weakBackdrop.lock()) b->setVisible(true);
    };
}

void AnimationManager::animateBubbleShow(const Object& bubble) {
    auto clock = clockOf(false, "animateBubbleShow");
    if (!bubble || !clock) return;
    bubble->setVisible(true);
    bubble->setAlpha(0);
    bubble->setScale(0.1f);
    clock->tween(bubble, 0.3, Transitions::easeOutBack)->fadeTo(1).scaleTo(1);
}

void AnimationManager::animateShowCredits(const Object& credits) {
    auto clock = clockOf(false, "animateShowCredits");
    if (!credits || !clock) return;
    credits->setVisible(true);
    credits->setAlpha(0);
    if (DisplayObjectContainer* c = credits->asContainer()) {
        for (const auto& child : c->children()) {
            // Only children with _txt in their name unfold. They start at 0.25 s, when the fade of
            // the whole is done, and are open at 0.75 s.
            if (!child || child->name().find("_txt") == std::string::npos) continue;
            child->setScaleY(0);
            clock->tween(child, 0.5, Transitions::easeOutBack)->animate("scaleY", 1).setDelay(0.25);
        }
    }
    clock->tween(credits, 0.25, Transitions::easeIn)->fadeTo(1);
}

// Moves both items onto the plus sign. A valid pair is hidden there and the callback runs after
// 0.5 s; otherwise the items go back and it runs after 1 s. Only x changes, so the three must
// share a coordinate space.
void AnimationManager::animateCombine(const Object& first, const Object& second, const Object& plus, bool valid,
                                      Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animateCombine");
    if (!clock || !first || !second || !plus) {
        if (clock) log("animateCombine: an item or the plus sign is missing");
        done();
        return;
    }
    plus->setVisible(false);
    // Read before the tweens begin, as these are the places the items return to.
    float x1 = first->x(), x2 = second->x();
    clock->tween(first, 0.5)->animate("x", plus->x());
    clock->tween(second, 0.5)->animate("x", plus->x());
    std::weak_ptr<DisplayObject> w1 = first, w2 = second, wp = plus;
    std::weak_ptr<AnimationClock> weakClock = clock;
    clock->delayedCall(
        [=] {
            auto a = w1.lock(), b = w2.lock(), p = wp.lock();
            auto c = weakClock.lock();
            if (p) p->setVisible(true);
            if (valid) {
                if (a) a->setVisible(false);
                if (b) b->setVisible(false);
                done();
                return;
            }
            // If an item or the clock has gone in the meantime there is no way back to show, and
            // the callback runs at once.
            if (!c || !a || !b) return done();
            c->tween(a, 0.5)->animate("x", x1);
            auto back = c->tween(b, 0.5);
            back->animate("x", x2);
            // Both ways back take 0.5 s, so one tween is enough to report the end.
            back->onComplete = done;
        },
        0.5);
}

void AnimationManager::animateShowLoadingScreen(const Object& screen, Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animateShowLoadingScreen");
    if (!clock) return done();
    if (screen) {
        screen->setAlpha(0);
        clock->tween(screen, 0.5)->fadeTo(1);
    }
    // Timed apart from the fade, so the callback keeps its half second without a screen too.
    clock->delayedCall(done, 0.5);
}

void AnimationManager::animatePutInventoryItemBack(const Object& icon, Point point, Callback callback) {
    auto done = once(std::move(callback));
    auto clock = clockOf(false, "animatePutInventoryItemBack");
    if (!clock) return done();
    // The icon comes back upright.
    if (icon) clock->tween(icon, 0.5)->moveTo(point.x, point.y).animate("rotation", 0);
    // Runs on its own timer, so the callback comes even without an icon or if the tween is
    // removed.
    clock->delayedCall(done, 0.5);
}

void AnimationManager::purge() {
    // Comes before the clock is emptied, so the emitters are taken off it and disposed one by one.
    endBurst();
    if (burstClock_) {
        burstClock_->purge();
        if (EngineVars::sceneJuggler) EngineVars::sceneJuggler->remove(burstClock_.get());
    }
    for (auto& weak : glints_) {
        auto e = weak.lock();
        if (!e) continue;
        if (EngineVars::sceneJuggler) EngineVars::sceneJuggler->remove(e.get());
        // Glints are disposed, as nobody uses them again.
        removeAndDispose(e);
    }
    glints_.clear();
    // The three shared emitters are stopped and taken out of the display and both clocks, but stay
    // in their slots for the next effect.
    for (auto* slot : {&dragTrail_, &foundTrail_, &strikeSweep_}) {
        if (!*slot) continue;
        (*slot)->stop(true);
        (*slot)->removeFromParent();
        for (auto& clock : {EngineVars::interfaceJuggler, EngineVars::sceneJuggler})
            if (clock) clock->remove(slot->get());
    }
}
