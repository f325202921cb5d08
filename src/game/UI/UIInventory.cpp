/*
 * Runs the item drawer: a panel that slides in and out, with a grid of icons from which an item is
 * lifted, dragged over the scene or dropped on another item to combine the two. The held entry
 * lives in the global EngineVars::inventoryItemInHand; its state goes from touched on a press to
 * selected on a tap or to moving on a drag. handleTouch drives these steps and putItemBack ends
 * them. initialize must come first, as it finds the slots container and the stage. redraw lays out
 * the grid and measures the height that rollOut slides by.
 */
#include "UI/UIInventory.h"

#include <pugixml.hpp>

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/Locker.h"
#include "Core/Scene.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "UI/SceneMovie.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

using platform::DisplayObject;
using platform::DisplayObjectContainer;
using platform::Point;
using platform::TouchPhase;
using Item = UIInventoryItem;

namespace {

const std::string PARTICLE_INV = "particle_inv";

// Bounds are taken in the stage's space, or in the root's when the object is not on the stage.
// Bounds that start at x 10 and are 60 wide give a centre x of 40.
Point centreOnStage(const DisplayObject& o) {
    auto* stage = o.stage();
    auto b = o.getBounds(stage ? static_cast<const DisplayObject*>(stage) : o.root());
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// The slots container may be a movie, whose own bounds know only its art: the slots
// are counted here, hidden ones too.
float slotsHeight(const DisplayObjectContainer& place) {
    // Naming the base class keeps a movie's own override from being called.
    return place.DisplayObjectContainer::boundsIn(place.transformationMatrix()).height;
}

// Makes an object's position mean the middle of its art, wherever the art lies around its origin.
// Art from x -10 with a width of 60 gets a pivot x of 20.
void pivotToCentre(DisplayObject& o) {
    auto b = o.getBounds(&o);
    o.setPivotX(b.x + b.width / 2);
    o.setPivotY(b.y + b.height / 2);
}

}  // namespace

// The touch listener holds a bare this and the stage's clock holds rollClock_, so both are taken
// off while the stage still exists. Callbacks that are still waiting see alive_ expire.
UIInventory::~UIInventory() {
    *alive_ = false;
    if (auto s = stage_.lock(); s && touchListener_) static_cast<platform::Stage*>(s.get())->removeTouchListener(touchListener_);
    if (auto s = stage_.lock()) static_cast<platform::Stage*>(s.get())->clock()->remove(rollClock_.get());
}

// Prefers the stage the panel is on now and falls back to the one remembered in initialize; null
// means there was none or it is gone.
platform::Stage* UIInventory::stage() const {
    if (movie_ && movie_->stage()) return movie_->stage();
    auto s = stage_.lock();
    return s ? static_cast<platform::Stage*>(s.get()) : nullptr;
}

// Makes the particles first, then takes over the panel. With a null panel it stops early, leaving
// itemsPlace_ and the popups unset, which is why other methods test them.
void UIInventory::initialize(const std::shared_ptr<DisplayObjectContainer>& panel, const void*) {
    // 1.
    const auto& assets = LibraryParser::applicationAssets();
    const auto& library = EngineVars::interfaceLibrary;
    auto settings = assets ? assets->getXml(PARTICLE_INV) : nullptr;
    std::shared_ptr<platform::Texture> texture =
        library && library->isImageSymbol(PARTICLE_INV) ? library->getImageTexture(PARTICLE_INV) : nullptr;
    // Both the settings and the picture are needed; without them applyParticle stays as it is and
    // the drawer works without particles.
    if (settings && texture) {
        std::string error;
        applyParticle = platform::ParticleSystem::fromXml(settings.get(), texture, PARTICLE_INV, &error);
        if (!applyParticle) Tracer::show("Inventory drawer: the held item's particles are not made:", error);
    } else {
        Tracer::show("Inventory drawer: no particle settings or picture \"particle_inv\"; a held item shows no particles");
    }
    if (applyParticle) applyParticle->setTouchable(false);
    movie_ = panel;
    if (!movie_) {
        Tracer::show("Inventory drawer: no panel; the drawer shows nothing");
        return;
    }
    // This is the rolled-in height, and both slides are worked out from it, so the panel must be
    // at rest here when initialize is called.
    startY_ = movie_->y();
    if (auto* s = movie_->stage()) {
        stage_ = s->sharedSelf();
        touchListener_ = s->addTouchListener([this](platform::TouchEvent& e) { handleTouch(e); });
        // Slides run on the drawer's own clock, which the stage's clock drives; the timers that
        // guard them run on the interface juggler.
        s->clock()->add(rollClock_);
    } else {
        Tracer::show("Inventory drawer: the panel is not on the stage; it takes no touches");
    }
    itemsPlace_ = std::dynamic_pointer_cast<DisplayObjectContainer>(movie_->getChildByName("i_slots_container"));
    if (!itemsPlace_) {
        Tracer::show("Inventory drawer: the panel has no i_slots_container; the slots go straight into the panel");
        itemsPlace_ = std::make_shared<DisplayObjectContainer>();
        itemsPlace_->setName("i_slots_container");
        movie_->addChild(itemsPlace_);
    }
    // What the art already holds in this container is hidden, not removed, and slotsHeight still
    // counts it.
    for (const auto& c : itemsPlace_->children()) c->setVisible(false);
    uiPopupInfo_ = std::make_shared<UIInventoryInfoPanel>();
    uiPopupInfo_->initialize();
    uiPopupInfo_->setVisible(false);
    uiPopupCombine_ = std::make_shared<UIInventoryCombine>();
    uiPopupCombine_->initialize();
}

std::shared_ptr<DisplayObject> UIInventory::makeIcon(const std::string& symbol, bool placeholder) const {
    const auto& library = EngineVars::interfaceLibrary;
    if (library && !library->isDisposed() && library->hasSymbol(symbol)) {
        try {
            auto icon = library->createDisplay(symbol);
            icon->setName(symbol);
            return icon;
        } catch (const std::exception& e) {
            Tracer::show("Inventory drawer: icon", symbol, "not made:", e.what());
        }
    }
    if (!placeholder) return nullptr;
    // Still usable: an invisible square of a slot's size.
    Tracer::show("Inventory drawer: the interface library has no icon", symbol, "- the item gets an empty slot");
    auto box = std::make_shared<DisplayObjectContainer>();
    const float size = float(Consts::instance().INVENTORY_SLOT_SIZE);
    auto pad = std::make_shared<platform::Quad>(size, size, 0x000000);
    // Fully transparent, yet the square still has a size, which centring and the hit test by
    // bounds need.
    pad->setAlpha(0);
    box->addChild(pad);
    box->setName(symbol);
    return box;
}

// Slot icons hang in the panel and hand icons on the stage, so emptying the list alone would leave
// them on display. Each is therefore detached first.
void UIInventory::clear() {
    for (const auto& e : uiItems_.items()) {
        if (e->slotIcon()) e->slotIcon()->removeFromParent();
        if (e->inhandIcon) e->inhandIcon->removeFromParent();
    }
    // The held entry may have left the list already; its icons go too.
    if (auto held = EngineVars::inventoryItemInHand) {
        if (held->slotIcon()) held->slotIcon()->removeFromParent();
        if (held->inhandIcon) held->inhandIcon->removeFromParent();
        if (held->particles()) held->particles()->stop();
        EngineVars::inventoryItemInHand = nullptr;
    }
    if (uiPopupInfo_) uiPopupInfo_->hide();
    uiItems_.clear();
}

// Builds the entry and its two icons but does not place them; the icons reach the display with the
// next redraw. A null item is ignored.
void UIInventory::addItem(const SceneItemPtr& item, bool needRollOut) {
    if (!item) return;
    auto entry = std::make_shared<Item>();
    uiItems_.add(entry);
    // Art made for the hand is preferred; without it the slot's art is used. Two icons are built
    // because one display object cannot sit in the slot and on the stage at once.
    auto hand = makeIcon(item->id() + "_hand", false);
    if (!hand) hand = makeIcon(item->id(), true);
    auto slot = makeIcon(item->id(), true);
    entry->item = item;
    entry->inhandIcon = hand;
    entry->setSlotIcon(slot);
    // The suffixes tell the two icons apart: for an item "key" the slot icon is "key_", and the
    // hand icon "key_hand_h" or, without hand art, "key_h".
    slot->setName(slot->name() + "_");
    hand->setName(hand->name() + "_h");
    // Neither icon takes touches itself; the drawer finds the pressed slot through getItemInPoint.
    slot->setTouchable(false);
    hand->setTouchable(false);
    hand->setVisible(false);
    if (needRollOut) rollOut();
}

// Lays out all entries from their place in the list and resets their state to normal, the held
// one's too. It can be called again at will, since positions are computed anew and not shifted.
void UIInventory::redraw() {
    if (!itemsPlace_) return;
    const float S = float(Consts::instance().INVENTORY_SLOT_SIZE);
    const float G = float(Consts::instance().INVENTORY_SLOT_DISTANCE);
    auto* s = stage();
    for (int i = 0; i < uiItems_.count(); ++i) {
        const auto& e = uiItems_.getItem(i);
        // Six slots to a row: index 8 gives column 2, row 1. With a slot size of 80 and a gap of
        // 10, its centre is at x 40 + 2 * 90 = 220 and y 40 + 90 = 130.
        const int c = i % 6, r = i / 6;
        const auto& slot = e->slotIcon();
        itemsPlace_->addChild(slot);
        pivotToCentre(*slot);
        slot->setPosition(S / 2 + c * (S + G), S / 2 + r * (S + G));
        if (s && e->inhandIcon) {
            s->addChild(e->inhandIcon);
            pivotToCentre(*e->inhandIcon);
            // A flight back may have left it turned.
            e->inhandIcon->setRotation(0);
            // Read after the slot has its new position, so the hand icon waits right over its
            // slot.
            Point p = centreOnStage(*slot);
            e->inhandIcon->setPosition(p.x, p.y);
        }
        e->setState(Item::UI_INVENTORY_ITEM_STATE_NORMAL);
    }
    // Measured once the slots are placed; a new row makes the drawer slide out further on the next
    // rollOut.
    visibleHeight_ = slotsHeight(*itemsPlace_);
}

// Removes the first entry with this id and no more, so a second one with the same id needs another
// call. The redraw closes the gap, and an emptied drawer rolls in.
void UIInventory::removeItem(const std::string& itemId) {
    for (int i = 0; i < uiItems_.count(); ++i) {
        auto e = uiItems_.getItem(i);
        if (!e->item || e->item->id() != itemId) continue;
        if (e->slotIcon()) e->slotIcon()->removeFromParent();
        if (e->inhandIcon) e->inhandIcon->removeFromParent();
        uiItems_.remove(i, false);
        redraw();
        if (uiItems_.count() == 0) rollIn();
        return;
    }
}

// Adds an item and flies its icon from a stage point to its slot. The real slot stays hidden and
// parked until the flight ends, then a redraw puts it back in the grid and the drawer rolls out.
void UIInventory::processPutItem(Point from, const SceneItemPtr& item) {
    if (!item) return;
    addItem(item, false);
    redraw();
    // addItem appends, so the new entry is the last one.
    auto entry = uiItems_.getItem(uiItems_.count() - 1);
    const auto& slot = entry->slotIcon();
    // Taken after redraw has placed the slot and before the slot is parked below; otherwise the
    // icon would fly to the wrong place.
    Point target = slot->localToGlobal({0, 0});
    auto flying = makeIcon(item->id(), true);
    if (auto* s = stage()) s->addChild(flying);
    flying->setPosition(from.x, from.y);
    slot->setVisible(false);
    if (receivedItemInfo)
        if (auto field = LibraryParser::getTextField(receivedItemInfo.get(), "i_txt_inventory_received_name"))
            field->setText(Locale::instance().getTranslation(item->name));
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<Item> weakEntry = entry;
    AnimationManager::animatePutItemToInventory(
        flying, target,
        [this, alive, weakEntry, flying] {
            // The flying icon is taken off even if the drawer is gone by now; what follows needs
            // the drawer.
            flying->removeFromParent(true);
            if (alive.expired()) return;
            if (auto e = weakEntry.lock(); e && e->slotIcon()) e->slotIcon()->setVisible(true);
            redraw();
            rollOut();
        },
        receivedItemInfo);
    // Out of reach of the slot hit test while the icon flies.
    slot->setY(float(RECEIVED_PARK_Y));
}

void UIInventory::tweenPanel(float y) {
    if (!movie_) return;
    // A slide still under way is dropped, or two tweens would write the panel's y at once.
    rollClock_->removeTweens(movie_.get());
    rollClock_->tween(movie_, ROLL_TIME, platform::Transitions::easeOut)->animate("y", y);
}

// Slides the drawer out. Until ROLL_GUARD has passed, rollingOut_ makes rollIn refuse its slide,
// and rollingIn_ does the same here, so quick opposite calls do not fight. Without a juggler the
// flag is cleared at once, as no timer could do it.
void UIInventory::rollOut() {
    if (rollingIn_) return;
    rollingOut_ = true;
    std::weak_ptr<bool> alive = alive_;
    if (EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->delayedCall(
            [this, alive] {
                if (!alive.expired()) rollingOut_ = false;
            },
            ROLL_GUARD);
    else
        rollingOut_ = false;
    if (uiPopupInfo_) uiPopupInfo_->hide();
    rolledOut_ = true;
    // A smaller y is higher up: with a resting height of 700 and slots 90 high, the panel goes to
    // 700 - 110 = 590.
    tweenPanel(startY_ - (visibleHeight_ + 20));
}

// Slides the drawer back to its resting height. A selected item is put back first, even when the
// slide is then refused; an item being dragged stays in hand, so it can be carried out over the
// scene.
void UIInventory::rollIn(bool) {
    auto held = EngineVars::inventoryItemInHand;
    if (held && held->state == Item::UI_INVENTORY_ITEM_STATE_SELECTED) putItemBack();
    if (uiPopupInfo_) uiPopupInfo_->hide();
    if (rollingOut_) return;
    rollingIn_ = true;
    std::weak_ptr<bool> alive = alive_;
    auto settle = [this, alive] {
        if (alive.expired()) return;
        rollingIn_ = false;
        redrawSlotIcons();
    };
    if (EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->delayedCall(settle, ROLL_GUARD);
    else
        settle();
    rolledOut_ = false;
    tweenPanel(startY_);
}

void UIInventory::redrawSlotIcons() {
    for (const auto& e : uiItems_.items())
        if (e->slotIcon()) e->slotIcon()->setVisible(true);
}

void UIInventory::show() { setVisible(true); }
void UIInventory::hide() { setVisible(false); }
bool UIInventory::visible() const { return movie_ && movie_->visible(); }
void UIInventory::setVisible(bool v) {
    if (movie_) movie_->setVisible(v);
}

bool UIInventory::draggingItem() const {
    auto held = EngineVars::inventoryItemInHand;
    return held && held->state == Item::UI_INVENTORY_ITEM_STATE_MOVING;
}

// Tests the point, given in global coordinates, against the slots' bounds in list order. A slot
// without a parent is not on display yet and is passed over.
std::shared_ptr<Item> UIInventory::getItemInPoint(Point p) const {
    for (const auto& e : uiItems_.items()) {
        const auto& slot = e->slotIcon();
        if (slot && slot->parent() && slot->hitTestBounds(slot->globalToLocal(p))) return e;
    }
    return nullptr;
}

bool UIInventory::isOnDrawer(Point p) const { return movie_ && movie_->hitTestBounds(movie_->globalToLocal(p)); }

// Puts an entry in the hand: its hand icon appears over the slot with the info popup above it.
// Nothing is dragged yet; handleTouch starts that on the first real move.
void UIInventory::lift(const std::shared_ptr<Item>& e) {
    e->setState(Item::UI_INVENTORY_ITEM_STATE_TOUCHED);
    EngineVars::inventoryItemInHand = e;
    auto* s = stage();
    if (uiPopupInfo_) {
        uiPopupInfo_->init(*e->item);
        uiPopupInfo_->show();
    }
    if (s) {
        s->addChild(e->inhandIcon);
        if (uiPopupInfo_) s->addChild(uiPopupInfo_);
    }
    Point c = centreOnStage(*e->slotIcon());
    e->inhandIcon->setRotation(0);
    // Raised by 35 so that the icon stands out above its slot.
    e->inhandIcon->setPosition(c.x, c.y - 35);
    e->inhandIcon->setVisible(true);
    if (uiPopupInfo_ && s) {
        auto hand = e->inhandIcon->getBounds(s);
        auto info = uiPopupInfo_->getBounds(s);
        // Measured after the hand icon has moved, so the popup ends where the icon begins: an icon
        // top at 500 and a popup 80 high give y 420.
        uiPopupInfo_->setPosition(c.x, hand.y - info.height);
    }
    // One particle system serves all entries and goes to whichever is lifted; it stays stopped
    // until a drag.
    e->setParticles(applyParticle);
    if (applyParticle) applyParticle->stop();
}

void UIInventory::showCombinePopupOver(const std::shared_ptr<Item>& target, const std::shared_ptr<Item>& held) {
    if (!uiPopupCombine_) return;
    Point o = target->slotIcon()->localToGlobal({0, 0});
    if (auto* s = stage()) s->addChild(uiPopupCombine_);
    uiPopupCombine_->setPosition(o.x, o.y - 70);
    uiPopupCombine_->show(target->combineIcon, held->combineIcon);
}

// Handles a press, a release and a move in turn. A press on a slot ends the call, while a release
// and a move found in one event are both handled. A hidden drawer takes no touches.
void UIInventory::handleTouch(platform::TouchEvent& event) {
    if (!movie_ || !movie_->visible()) return;
    auto held = EngineVars::inventoryItemInHand;
    auto near = [](Point a, Point b) { return qx::QXGeom::ptIsFuzzyEqual(a, b, Constants::TAP_POINT_EQUALITY_THRESHOLD); };
    // 1. Press.
    if (const auto* t = event.firstTouch(TouchPhase::BEGAN)) {
        touchBeganPoint = {t->globalX, t->globalY};
        auto e = getItemInPoint(touchBeganPoint);
        if (!e) return;
        // With another item selected, the press lifts nothing, so that the release on this slot
        // can combine the two.
        if (held && held != e && held->state == Item::UI_INVENTORY_ITEM_STATE_SELECTED) return;
        if (held == e) {
            // Pressing the held item again makes it touched, from where it can be dragged or, on
            // release, selected once more.
            e->setState(Item::UI_INVENTORY_ITEM_STATE_TOUCHED);
            return;
        }
        lift(e);
        return;
    }
    const auto* moved = event.firstTouch(TouchPhase::MOVED);
    // 2. A move that stays on the slot it pressed.
    if (moved) {
        touchEndPoint = {moved->globalX, moved->globalY};
        // Small shakes of the finger on a slot do not start a drag, so a tap can still select.
        if (near(touchEndPoint, touchBeganPoint) && getItemInPoint(touchEndPoint)) return;
    }
    if (const auto* t = event.firstTouch(TouchPhase::ENDED)) {
        Point r{t->globalX, t->globalY};
        touchEndPoint = r;
        if (isOnDrawer(r)) {
            // 3. Release on the drawer.
            auto e = getItemInPoint(r);
            if (e) {
                if (held && held != e) {
                    combine(held, e);
                    return;
                }
                if (held && held->state == Item::UI_INVENTORY_ITEM_STATE_TOUCHED)
                    held->setState(Item::UI_INVENTORY_ITEM_STATE_SELECTED);
            } else if (!rolledOut_) {
                rollOut();
            } else {
                // A release on an empty part of the open drawer gives up the held item and closes
                // the drawer.
                putItemBack(false);
                rollIn(true);
            }
        } else if (held && (held->state == Item::UI_INVENTORY_ITEM_STATE_MOVING ||
                            held->state == Item::UI_INVENTORY_ITEM_STATE_SELECTED)) {
            // 4. Release over the scene.
            EventManager::instance().fireActionWithType(ITEM_ON_SCENE_INTERACTION);
        }
    }
    if (!moved) return;
    // 5. Drag.
    Point m = touchEndPoint;
    // Read again, because the release handled above may have emptied the hand.
    held = EngineVars::inventoryItemInHand;
    auto* s = stage();
    if (held && held->state == Item::UI_INVENTORY_ITEM_STATE_TOUCHED) {
        if (s) s->addChild(held->inhandIcon);
        held->inhandIcon->setPosition(m.x, m.y);
        held->setState(Item::UI_INVENTORY_ITEM_STATE_MOVING);
        if (uiPopupInfo_) uiPopupInfo_->hide();
        if (auto p = held->particles(); p && s) {
            // Inserted at the hand icon's own index, so the particles are drawn just beneath it.
            s->addChildAt(p, s->getChildIndex(held->inhandIcon.get()));
            if (EngineVars::interfaceJuggler && !EngineVars::interfaceJuggler->contains(p.get()))
                EngineVars::interfaceJuggler->add(p);
        }
    }
    if (held && held->state == Item::UI_INVENTORY_ITEM_STATE_MOVING) {
        held->inhandIcon->setPosition(m.x, m.y);
        if (auto p = held->particles()) {
            p->setEmitterPosition(m.x, m.y);
            // They show where the held item can be used; with no scene view they stay off.
            auto view = std::dynamic_pointer_cast<SceneMovie>(EngineVars::currentSceneMovie);
            if (view && view->hasItemUnderInventory()) {
                if (!p->isEmitting()) p->start();
            } else {
                p->stop();
            }
        }
        auto d = getItemInPoint(m);
        if (d && d != held)
            showCombinePopupOver(d, held);
        else if (uiPopupCombine_)
            uiPopupCombine_->setVisible(false);
    }
    // Dragging an item back over the closed drawer opens it, so the item can be dropped on another
    // one.
    if (isOnDrawer(m) && !rolledOut_) rollOut();
    // 6. Dragged up out of the drawer.
    if (held && held->state == Item::UI_INVENTORY_ITEM_STATE_MOVING && movie_->parent()) {
        Point local = movie_->parent()->globalToLocal(m);
        // With the panel at y 600, a finger above 560 closes the drawer; the margin of 40 keeps it
        // open for a finger near its edge.
        if (local.y < movie_->y() - 40) rollIn(true);
    }
}

// Plays the combining animation for a fitting or a failed pair and runs the interaction when it
// ends. The callback holds both entries, so they live on even if the list drops them meanwhile.
void UIInventory::combine(const std::shared_ptr<Item>& held, const std::shared_ptr<Item>& target) {
    showCombinePopupOver(target, held);
    // Both orders are tried with false, just to choose the animation; the calls with true wait for
    // its end.
    const bool ok = Scene::interact(held->item, target->item, false) || Scene::interact(target->item, held->item, false);
    held->setState(Item::UI_INVENTORY_ITEM_STATE_NORMAL);
    Locker::lockTouch();
    std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive, held, target] {
        // Comes before the alive check, so touches return even when the drawer has gone during the
        // animation.
        Locker::unlockTouch();
        // The slot item's event first; the held item's only when the slot item has none.
        if (!Scene::interact(held->item, target->item, true)) Scene::interact(target->item, held->item, true);
        if (alive.expired()) return;
        if (uiPopupCombine_) uiPopupCombine_->hide();
        // With the state back to normal, putItemBack takes its short way without a flight.
        if (auto h = EngineVars::inventoryItemInHand) h->setState(Item::UI_INVENTORY_ITEM_STATE_NORMAL);
        putItemBack(false);
    };
    if (uiPopupCombine_)
        uiPopupCombine_->animateCombination(done, ok);
    else
        done();
}

// Empties the hand. A dragged item flies back to its slot with touches locked; otherwise it is put
// back at once. With nothing held it only redraws the grid.
void UIInventory::putItemBack(bool) {
    auto held = EngineVars::inventoryItemInHand;
    if (!held) {
        redraw();
        return;
    }
    bool animate = held->state == Item::UI_INVENTORY_ITEM_STATE_MOVING;
    if (held->particles()) held->particles()->stop();
    const float placeHeight = itemsPlace_ ? slotsHeight(*itemsPlace_) : 0;
    // Close to the drawer a flight is not worth it: on a stage 768 high with slots 90 high, an
    // icon below y 588 goes back at once.
    if (held->inhandIcon && held->inhandIcon->y() > float(Constants::STAGE_HEIGHT) - 2 * placeHeight) animate = false;
    if (!animate) {
        if (uiPopupInfo_) uiPopupInfo_->hide();
        if (held->inhandIcon) held->inhandIcon->removeFromParent();
        held->setState(Item::UI_INVENTORY_ITEM_STATE_NORMAL);
        if (auto* s = stage(); s && held->inhandIcon) s->addChild(held->inhandIcon);
        // The hand is emptied before the redraw, which then lays out a drawer with nothing held.
        EngineVars::inventoryItemInHand = nullptr;
        redraw();
        return;
    }
    Locker::lockTouch();
    std::weak_ptr<bool> alive = alive_;
    auto done = [this, alive] {
        if (auto h = EngineVars::inventoryItemInHand) {
            if (h->inhandIcon) h->inhandIcon->removeFromParent();
            h->setState(Item::UI_INVENTORY_ITEM_STATE_NORMAL);
            EngineVars::inventoryItemInHand = nullptr;
        }
        // Also outside the alive check: the lock taken above must be released whatever became of
        // the drawer.
        Locker::unlockTouch();
        if (!alive.expired()) redraw();
    };
    // A flight needs an icon on display and a slot to aim at; without them done runs directly, so
    // the lock is still released.
    if (held->inhandIcon && held->inhandIcon->parent() && held->slotIcon())
        AnimationManager::animatePutInventoryItemBack(held->inhandIcon, held->slotIcon()->localToGlobal({0, 0}), done);
    else
        done();
}
