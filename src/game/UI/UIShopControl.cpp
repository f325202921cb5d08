/*
 * Runs the shop screen on top of a parsed layout: initialize finds the parts by name and builds
 * one view per offered article, show loads the flags and the money, and hide writes the worn flags
 * back. Taps on the container open a window for an article, and its buttons act on selected_,
 * which windowShow sets and the handlers clear. The owned and worn flags live in three places, the
 * view, the Shop catalogue and the active player's bought list, so the code that changes one has
 * to carry the others along. Tweens and delayed calls run on EngineVars::interfaceJuggler; where
 * it is absent, most effects jump straight to their end state.
 */
#include "UI/UIShopControl.h"

#include <algorithm>
#include <cmath>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/GlobalVariables.h"
#include "Core/Locale.h"
#include "Core/PlayerManager.h"
#include "Core/Shop.h"
#include "Root.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/anim/Movie.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Image.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Filters.h"
#include "qx/QXGeom.h"
#include "qx/QXMath.h"
#include "utils/LibraryParser.h"

using platform::DisplayObject;
using platform::DisplayObjectContainer;

namespace {

// Gives null for a null object as well as for one that is not a container, so lookups can be
// chained without checks in between.
std::shared_ptr<DisplayObjectContainer> asContainer(const std::shared_ptr<DisplayObject>& o) {
    return std::dynamic_pointer_cast<DisplayObjectContainer>(o);
}

// A null parent gives null, which lets initialize look for parts inside cat_face or the window
// even when the layout lacks them.
std::shared_ptr<DisplayObject> child(const std::shared_ptr<DisplayObjectContainer>& parent, const std::string& name) {
    return parent ? parent->getChildByName(name) : nullptr;
}

// The screen's tweens: the old ones of the object first go, so that a quick tap does
// not leave two tweens pulling one window.
std::shared_ptr<platform::Tween> tweenOf(const std::shared_ptr<DisplayObject>& o, double seconds,
                                         platform::Transition transition) {
    // Null means there is nothing to animate with. A caller that needs the end state then sets it
    // itself, as show does with the alpha.
    const auto& clock = EngineVars::interfaceJuggler;
    if (!clock || !o) return nullptr;
    clock->removeTweens(o.get());
    return clock->tween(o, seconds, transition);
}

// Pads with zeros on the left to three characters: 7 becomes "007", while 1234 stays as it is.
// Negative numbers get no padding, since the zeros would land before the minus sign.
std::string threeDigits(std::int64_t n) {
    std::string text = std::to_string(n);
    if (n >= 0 && text.size() < 3) text.insert(0, 3 - text.size(), '0');
    return text;
}

// A missing, non-numeric, infinite or NaN variable counts as 0 paws. A fraction is cut off towards
// zero, so 12.9 reads as 12.
std::int64_t readPaws(const std::shared_ptr<GameVariable>& v) {
    if (!v || !v->isNumeric()) return 0;
    const double n = v->getNumeric();
    if (!std::isfinite(n)) return 0;
    // A players file could hold anything; keep the count within what sums safely.
    return std::int64_t(std::clamp(std::trunc(n), -1e15, 1e15));
}

}  // namespace

// The controller is made on the first call and kept by the static pointer, which is why handlers
// and delayed calls can capture this.
const std::shared_ptr<UIShopControl>& UIShopControl::instance() {
    static const std::shared_ptr<UIShopControl> shop = std::make_shared<UIShopControl>();
    return shop;
}

void UIShopControl::resetForTests() {
    // The listener captures this and is tied to the container, so it has to go while the container
    // is still at hand.
    if (container_) container_->removeEventListeners(platform::TouchEvent::TOUCH);
    container_.reset();
    items_.clear();
    glow_.reset();
    catFace_.reset();
    faces_.reset();
    mood_ = 1;
    money_ = 0;
    counter_.reset();
    for (auto& c : chips_) c.reset();
    particleBuy_.reset();
    window_.reset();
    tfName_.reset();
    tfDesc_.reset();
    btnBuy_.reset();
    btnRemove_.reset();
    btnWear_.reset();
    noBuy_.reset();
    windowOpen_ = false;
    tapsAccepted_ = true;
    selected_.reset();
    exit_.reset();
    tutorBuy_.reset();
    tutorUse_.reset();
    tutorBuyShown_ = tutorUseShown_ = false;
    facesOnClock_ = false;
}

// An index outside 0 to 2 gives null instead of reading past the array.
DisplayObjectContainer* UIShopControl::chipStack(int i) const { return i >= 0 && i < 3 ? chips_[i].get() : nullptr; }

// Can be called again with a new layout: the views are rebuilt from the catalogue and the
// listeners replaced. A null container returns at once and leaves the earlier binding in place.
// The views are built before show is first called, so they start from the flags the catalogue
// holds now.
void UIShopControl::initialize(const std::shared_ptr<DisplayObjectContainer>& container) {
    if (!container) return;
    container_ = container;
    items_.clear();
    // Child 0 keeps its own setting, the others stop taking touches. Articles are found by their
    // bounds in getItemUnderTouch, so they need no touches of their own; the exit, the buy button
    // and the window are switched on again where needed.
    for (int i = 1; i < container->numChildren(); ++i) container->getChildAt(i)->setTouchable(false);
    exit_ = child(container, "i_exit_btn");
    if (exit_) exit_->setTouchable(true);

    counter_ = LibraryParser::getTextField(container.get(), "i_txt_shop_coins");
    for (int i = 0; i < 3; ++i) chips_[i] = asContainer(child(container, "i_chip_" + std::to_string(i)));
    catFace_ = asContainer(child(container, "cat_face"));
    faces_ = asContainer(child(catFace_, "i_faces"));
    if (!catFace_ || !faces_) Tracer::show("Shop: the layout has no cat_face with i_faces; the cat shows no face");

    // One filter is shared by the views and kept when initialize runs again.
    if (!glow_) glow_ = std::make_shared<platform::GlowFilter>(0xDB58E6, 2.0f, 0.8f, 0.4f);
    auto& locale = Locale::instance();
    for (const auto& article : Shop::instance().items) {
        if (!article) continue;
        const std::string& id = article->id();
        auto inv = child(container, id + CSH_PR_SHOP);
        auto tag = child(container, id + CSH_PR_TAG);
        auto icon = child(catFace_, id);
        // An article "x" needs "x_shop" and "x_tag" in the container and "x" inside cat_face. If
        // one is absent the article gets no view, so it can be neither tapped nor sold; the trace
        // names the first part not found.
        if (!inv || !tag || !icon) {
            Tracer::show("Shop: the layout lacks", !inv ? id + CSH_PR_SHOP : !tag ? id + CSH_PR_TAG : id,
                         "; the article is not offered");
            continue;
        }
        auto view = std::make_shared<UIShopItem>(id, glow_);
        view->setMcInv(inv);
        view->setMcInvShadow(child(container, id + CSH_PR_SHOP + CSH_PR_SHADOW));
        view->setMcTag(tag);
        view->setMcIcon(icon);
        view->setName(locale.getTranslation(article->name));
        view->setDesc(locale.getTranslation(article->description));
        view->setPrice(article->price);
        view->type = article->type;
        view->props = article->properties;
        view->isOwn = article->own;
        view->inUse = article->inUse;
        // Comes after the parts and both flags are set, because it works from the view's state at
        // the time of the call.
        view->checkVisibilityImmediate();
        items_.add(view);
    }

    window_ = asContainer(child(container, "i_window_over"));
    if (window_) {
        // The same closed state that windowHide leaves, so the first opening tween starts from
        // where later ones do.
        window_->setAlpha(0);
        window_->setScale(0.1f);
        tfName_ = LibraryParser::getTextField(window_.get(), "i_txt_shop_name");
        tfDesc_ = LibraryParser::getTextField(window_.get(), "i_txt_shop_desc");
        btnBuy_ = child(window_, "i_btn_buy");
        btnRemove_ = child(window_, "i_btn_remove");
        btnWear_ = child(window_, "i_btn_wear");
        noBuy_ = child(window_, "i_txt_nobuy");
        if (btnBuy_) btnBuy_->setTouchable(true);
        container->addChild(window_);
    } else {
        Tracer::show("Shop: the layout has no i_window_over; articles cannot be bought or worn");
    }
    tutorBuy_ = child(container, "i_tutor_buy");
    tutorUse_ = child(container, "i_tutor_use");
    if (tutorBuy_) tutorBuy_->setVisible(false);
    if (tutorUse_) tutorUse_->setVisible(false);

    // The controller lives for the run, so its handlers may hold it plainly.
    auto on = [this](const std::shared_ptr<DisplayObject>& button, void (UIShopControl::*handler)()) {
        if (!button) return;
        // Old handlers go first, so a second initialize on the same layout does not make one press
        // run the handler twice.
        button->removeEventListeners(platform::Event::TRIGGERED);
        button->addEventListener(platform::Event::TRIGGERED, [this, handler](platform::Event&) { (this->*handler)(); });
    };
    on(btnWear_, &UIShopControl::handleClickWear);
    on(btnRemove_, &UIShopControl::handleClickRemove);
    on(btnBuy_, &UIShopControl::handleClickBuy);
    container->removeEventListeners(platform::TouchEvent::TOUCH);
    container->addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

bool UIShopControl::visible() const { return container_ && container_->visible(); }

// Clears the flags of the views alone; the catalogue and the player's bought list keep theirs,
// which is what lets refreshFromCatalogue rebuild the views afterwards.
void UIShopControl::reset() {
    if (!container_) return;
    for (const auto& view : items_) {
        view->isOwn = false;
        view->inUse = false;
        view->checkVisibilityImmediate();
    }
}

// Returns the active player's own record, so a flag written through it changes the player's data.
// Without an active player it gives null even when create is set. Buying passes create; wearing
// and removing do not, so they add no record for an article the player lacks.
std::shared_ptr<ShopItem> UIShopControl::boughtEntry(const std::string& id, bool create) {
    auto player = PlayerManager::instance().activePlayer();
    if (!player) return nullptr;
    auto entry = player->buyedItems.getItemById(id);
    if (!entry && create) {
        entry = std::make_shared<ShopItem>(id);
        player->buyedItems.items.add(entry);
    }
    return entry;
}

// Brings the views in line with the catalogue in three steps: clear the flags, put on what is both
// owned and in use, then copy ownership. If two articles of one type are marked in use, the later
// one in the catalogue wins, because wearItem takes the earlier off.
void UIShopControl::refreshFromCatalogue() {
    reset();
    auto& shop = Shop::instance();
    for (int i = 0; i < shop.getItemsCount(); ++i) {
        auto article = shop.getItem(i);
        if (!article || !article->own || !article->inUse) continue;
        if (auto view = getItemById(article->id())) {
            // The true marks a start-up call: restoring clothes must not lower the cat's mood.
            wearItem(view, true);
            view->checkVisibilityImmediate();
        }
    }
    for (const auto& view : items_) {
        auto article = shop.getItemById(view->id());
        view->isOwn = article && article->own;
        view->checkVisibilityImmediate();
    }
}

// Keeps one worn article per type: whatever else of that type is worn comes off in the view, the
// player's record and the catalogue before the new one goes on. It does not check ownership; the
// callers do.
void UIShopControl::wearItem(const std::shared_ptr<UIShopItem>& view, bool startUp) {
    auto& shop = Shop::instance();
    if (auto article = shop.getItemById(view->id())) article->inUse = true;
    for (const auto& other : items_) {
        if (other->type != view->type || !other->inUse) continue;
        other->inUse = false;
        if (auto entry = boughtEntry(other->id(), false)) entry->inUse = false;
        other->checkVisibilityImmediate();
        // Makes up for the step up that handleClickWear took first. Swapping hats at mood 1 goes
        // to 2 and back to 1; at mood 2 the step up is cut off by the limit, so the swap ends at
        // 1.
        if (!startUp) updateEmotion(-1);
        if (auto article = shop.getItemById(other->id())) article->inUse = false;
    }
    view->inUse = true;
    view->checkVisibilityImmediate();
    if (auto entry = boughtEntry(view->id(), false)) entry->inUse = true;
}

// The views are refreshed first because the catalogue may have changed while the shop was closed.
// The money comes from the active player's variable, or is 0 without a player.
void UIShopControl::show() {
    if (!container_) return;
    refreshFromCatalogue();
    auto player = PlayerManager::instance().activePlayer();
    money_ = player ? readPaws(player->variables.getVariableByName(PAWS_VARIABLE)) : 0;
    setMoney();
    setEmotion(CSH_FACE_DEFAULT);
    // The buying hint appears once, on the first opening with money to spend; a visit with 0 paws
    // does not use it up.
    if (!tutorBuyShown_ && money_ > 0 && tutorBuy_) {
        tutorBuyShown_ = true;
        tutorBuy_->setVisible(true);
        tutorBuy_->setScale(0.1f);
        if (auto t = tweenOf(tutorBuy_, 0.4, platform::Transitions::easeOutBack)) t->animate("scale", 1);
    }
    // show runs at every opening, so the flag keeps the faces movie from being added to the clock
    // again.
    if (!facesOnClock_ && EngineVars::interfaceJuggler)
        if (auto movie = std::dynamic_pointer_cast<platform::anim::Movie>(faces_); movie && movie->numFrames() > 1) {
            EngineVars::interfaceJuggler->add(movie);
            facesOnClock_ = true;
        }
    container_->setVisible(true);
    container_->setAlpha(0);
    if (auto t = tweenOf(container_, 0.5, platform::Transitions::easeOut)) t->animate("alpha", 1);
    else container_->setAlpha(1);
}

// Here the views are the source: their worn flags overwrite those of the catalogue and of the
// player's existing records. Ownership is not touched, as handleClickBuy has already written it.
void UIShopControl::updateSkin() {
    auto& shop = Shop::instance();
    for (const auto& view : items_) {
        if (auto article = shop.getItemById(view->id())) article->inUse = view->inUse;
        if (auto entry = boughtEntry(view->id(), false)) entry->inUse = view->inUse;
    }
}

void UIShopControl::hide() {
    if (container_) {
        updateSkin();
        // A fade-in still running would go on changing the alpha of the hidden screen, so it is
        // stopped before the alpha is set.
        if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->removeTweens(container_.get());
        container_->setAlpha(1);
        container_->setVisible(false);
    }
    // Fired after updateSkin and after the screen is hidden: a listener that calls getCatFace then
    // causes a refresh from the catalogue, which must already hold the new clothes. It fires even
    // when no layout is bound.
    EventManager::instance().fireActionWithType("update_skin");
    windowHide();
}

// Bounds are taken in the container's space, the same space as the point. Hidden pictures are
// skipped, so an article answers through whichever of its shop picture and its icon on the cat is
// showing. Where articles overlap, the first in the list wins.
std::shared_ptr<UIShopItem> UIShopControl::getItemUnderTouch(const platform::Point& point) const {
    if (!container_) return nullptr;
    for (const auto& view : items_) {
        const auto& inv = view->mcInv();
        if (inv && inv->visible() && inv->getBounds(container_.get()).contains(point.x, point.y)) return view;
        const auto& icon = view->mcIcon();
        if (icon && icon->visible() && icon->getBounds(container_.get()).contains(point.x, point.y)) return view;
    }
    return nullptr;
}

// Follows the first touch of the event. A tap is a BEGAN and an ENDED point that lie close enough
// together; a longer drag is ignored. The order of the checks is the priority: exit, open window,
// article, and a tap elsewhere closes the window.
void UIShopControl::onTouch(platform::Event& e) {
    if (!container_ || !container_->visible() || !tapsAccepted_) return;
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at = container_->globalToLocal({touch.globalX, touch.globalY});
    if (touch.phase == platform::TouchPhase::BEGAN) {
        began_ = at;
        return;
    }
    if (touch.phase != platform::TouchPhase::ENDED) return;
    ended_ = at;
    if (!qx::QXGeom::ptIsFuzzyEqual(ended_, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (exit_ && exit_->visible() && exit_->getBounds(container_.get()).contains(at.x, at.y)) {
        hide();
        return;
    }
    // The window's buttons lie inside these bounds, so a tap on one closes the window here too,
    // while its action runs from the TRIGGERED handler. This works in either order because
    // windowHide leaves selected_ alone.
    if (windowOpen_ && window_ && window_->getBounds(container_.get()).contains(at.x, at.y)) {
        windowHide();
        return;
    }
    if (auto view = getItemUnderTouch(at)) {
        windowShow(view);
        return;
    }
    windowHide();
}

void UIShopControl::windowShow(const std::shared_ptr<UIShopItem>& view) {
    if (!window_ || !view) return;
    // With a window already open, the old one closes first and this method runs again after 0.16
    // seconds, just past the 0.15 second closing tween. Taps are refused meanwhile, so no other
    // article can be chosen in between. The second run finds windowOpen_ false and goes on below.
    if (windowOpen_) {
        windowHide();
        tapsAccepted_ = false;
        if (EngineVars::interfaceJuggler) {
            // The delayed call does not keep the view alive; if the views were rebuilt in the
            // meantime, it just lets taps through again.
            std::weak_ptr<UIShopItem> weak = view;
            EngineVars::interfaceJuggler->delayedCall(
                [this, weak] {
                    if (auto v = weak.lock()) windowShow(v);
                    else tapsAccepted_ = true;
                },
                0.16);
        } else {
            // Without a clock windowHide has already closed the window at once, so this call goes
            // one level deep.
            windowShow(view);
        }
        return;
    }
    windowOpen_ = true;
    tapsAccepted_ = true;
    float x = 0, y = 0;
    // For an article showing on the cat the window sits at x 500, 50 below the icon; otherwise it
    // sits on the shop picture. The y is at least 200: an icon at y 120 gives 170, which is raised
    // to 200.
    if (view->mcIcon() && view->mcIcon()->visible()) {
        x = 500;
        y = view->mcIcon()->y() + 50;
    } else if (view->mcInv()) {
        x = view->mcInv()->x();
        y = view->mcInv()->y();
    }
    if (y < 200) y = 200;
    window_->setPosition(x, y);
    if (tfDesc_) tfDesc_->setText(view->desc());
    if (tfName_) tfName_->setText(view->name());
    // Switches sight and touch together, so a hidden button cannot be pressed.
    auto set = [](const std::shared_ptr<DisplayObject>& o, bool on) {
        if (!o) return;
        o->setVisible(on);
        o->setTouchable(on);
    };
    set(btnBuy_, false);
    set(btnRemove_, view->inUse);
    set(btnWear_, view->isOwn);
    window_->setTouchable(true);
    if (noBuy_) noBuy_->setVisible(false);
    // An article not yet owned shows either the buy button or the note that it cannot be bought.
    // Having exactly the price is enough: 50 paws buy an article at 50.
    if (!view->isOwn) {
        if (double(money_) >= view->price()) set(btnBuy_, true);
        else if (noBuy_) noBuy_->setVisible(true);
    }
    selected_ = view;
    if (auto t = tweenOf(window_, 0.2, platform::Transitions::easeOutBack)) {
        t->animate("alpha", 1);
        t->animate("scale", 1);
    } else {
        window_->setAlpha(1);
        window_->setScale(1);
    }
}

// Does nothing when the window is already closed, so callers need not check. selected_ stays set
// on purpose of the button handlers, which may run after the window has begun to close.
void UIShopControl::windowHide() {
    if (!windowOpen_ || !window_) return;
    windowOpen_ = false;
    if (auto t = tweenOf(window_, 0.15, platform::Transitions::easeInBack)) {
        t->animate("alpha", 0);
        t->animate("scale", 0.1);
    } else {
        window_->setAlpha(0);
        window_->setScale(0.1f);
    }
    window_->setTouchable(false);
}

void UIShopControl::handleClickBuy() {
    // A button can be pressed again before the window has gone (a drag that ends on it):
    // only a selected article not yet owned and affordable is sold, once.
    auto view = selected_;
    if (!view || view->isOwn || double(money_) < view->price()) return;
    if (tutorBuy_) tutorBuy_->setVisible(false);
    view->isOwn = true;
    if (auto article = Shop::instance().getItemById(view->id())) article->own = true;
    if (auto entry = boughtEntry(view->id(), true)) entry->own = true;
    view->checkVisibilityImmediate();
    // The fraction of a price is dropped: 49.9 costs 49 paws, though the check above asks for the
    // full 49.9.
    const auto price = std::int64_t(view->price());
    money_ -= price;
    setMoney();
    if (auto player = PlayerManager::instance().activePlayer())
        if (auto paws = player->variables.getVariableByName(PAWS_VARIABLE)) {
            // Subtracts from the variable as it is now, not from money_, and stores the result as
            // text: 120 paws less a price of 50 are written as "70".
            const std::string left = std::to_string(readPaws(paws) - price);
            paws->setValue(left);
            // The global count takes the player's, it is not lowered by itself.
            if (auto global = GlobalVariables::instance().getVariableByName(PAWS_VARIABLE)) global->setValue(left);
        }
    playParticleBuy(*view);
    if (!tutorUseShown_ && EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->delayedCall([this] { showTutorUse(); }, 0.5);
    selected_.reset();
}

void UIShopControl::showTutorUse() {
    // Checked again here because two purchases within half a second can each have scheduled this
    // call.
    if (tutorUseShown_ || !tutorUse_) return;
    tutorUseShown_ = true;
    tutorUse_->setVisible(true);
    tutorUse_->setScale(0.1f);
    if (auto t = tweenOf(tutorUse_, 0.4, platform::Transitions::easeOutBack)) t->animate("scale", 1);
}

void UIShopControl::playParticleBuy(const UIShopItem& view) {
    if (!container_) return;
    // The particle system is built at the first purchase and reused. If it cannot be built, the
    // reason is traced, the purchase stands, and the next one tries again.
    if (!particleBuy_) {
        const platform::AssetStore* store = LibraryParser::applicationAssets().get();
        if (!store) store = Root::assets();
        auto settings = store ? store->getXml("par_shop_buy") : nullptr;
        const auto& library = EngineVars::interfaceLibrary;
        auto texture = library && library->isImageSymbol("par_shop_buy") ? library->getImageTexture("par_shop_buy") : nullptr;
        std::string error;
        particleBuy_ = platform::ParticleSystem::fromXml(settings.get(), texture, "par_shop_buy", &error);
        if (!particleBuy_) {
            Tracer::show("Shop: no buy particles:", error);
            return;
        }
        particleBuy_->setTouchable(false);
        if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->add(particleBuy_);
    }
    // Repeated at each purchase because initialize may have bound another container since the
    // particles were made.
    container_->addChild(particleBuy_);
    if (const auto& inv = view.mcInv()) particleBuy_->setEmitterPosition(inv->x(), inv->y());
    particleBuy_->start(0.7);
}

// Needs an owned selection. The mood goes up before wearItem runs, which may take it down again
// for the article being replaced.
void UIShopControl::handleClickWear() {
    auto view = selected_;
    if (!view || !view->isOwn) return;
    if (tutorUse_) tutorUse_->setVisible(false);
    updateEmotion(1);
    wearItem(view, false);
    // The icon on the cat fades in from 0; without a clock it has to be set back to 1 or it would
    // stay unseen.
    if (const auto& icon = view->mcIcon()) {
        icon->setAlpha(0);
        if (auto t = tweenOf(icon, 0.2, platform::Transitions::linear)) t->animate("alpha", 1);
        else icon->setAlpha(1);
    }
    selected_.reset();
}

// Clears the worn flag in the view, the catalogue and the player's record, and leaves ownership,
// so the article can be put on again without paying.
void UIShopControl::handleClickRemove() {
    auto view = selected_;
    if (!view || !view->inUse) return;
    updateEmotion(-1);
    view->inUse = false;
    if (auto article = Shop::instance().getItemById(view->id())) article->inUse = false;
    if (auto entry = boughtEntry(view->id(), false)) entry->inUse = false;
    view->checkVisibilityImmediate();
    if (const auto& inv = view->mcInv()) {
        inv->setAlpha(0);
        if (auto t = tweenOf(inv, 0.2, platform::Transitions::linear)) t->animate("alpha", 1);
        else inv->setAlpha(1);
    }
    selected_.reset();
}

// Moods run from 0 (sad) over 1 (default) to 2 (joy). Steps past either end are lost: from 2, a
// step of 1 stays at 2, and a following step of -1 gives 1.
void UIShopControl::updateEmotion(int step) {
    static const std::string* const moods[] = {&CSH_FACE_SAD, &CSH_FACE_DEFAULT, &CSH_FACE_JOY};
    mood_ = std::clamp(mood_ + step, 0, 2);
    setEmotion(*moods[mood_]);
}

// Shows the child with exactly this name and hides the rest, so an unknown name leaves the cat
// without a face. mood_ does not change.
void UIShopControl::setEmotion(const std::string& name) {
    if (!faces_) return;
    for (int i = 0; i < faces_->numChildren(); ++i) {
        auto face = faces_->getChildAt(i);
        face->setVisible(face->name() == name);
    }
}

void UIShopControl::setMoney() {
    if (counter_) counter_->setText(threeDigits(money_));
    // The stacks are emptied first, since this runs again after each purchase and would otherwise
    // pile new chips on the old.
    for (auto& stack : chips_)
        if (stack) stack->removeChildren(0, -1, true);
    const auto& library = EngineVars::interfaceLibrary;
    auto texture = library && library->isImageSymbol("mc_shop_chip") ? library->getImageTexture("mc_shop_chip") : nullptr;
    // Without the chip picture the counter is still right, but the stacks stay empty.
    if (!texture) return;
    const std::int64_t chips = std::min<std::int64_t>(money_, MAX_CHIPS);
    int stack = 0;
    for (int i = 0; i < chips; ++i) {
        if (chips_[stack]) {
            auto chip = std::make_shared<platform::Image>(texture);
            chip->setTouchable(false);
            chip->setX(float(qx::QXMath::randomNum(-5, 5)));
            // Each chip lies 5 higher than the one before, with a little scatter: the third finds
            // two in the stack and lands between -10 and -12.
            chip->setY(float(-5.0 * chips_[stack]->numChildren() - qx::QXMath::randomNum(0, 2)));
            chips_[stack]->addChild(chip);
        }
        // The stack changes after the chip is placed, so the chip that passes the limit still goes
        // on the old one. With 100 paws, chips 0 to 13 go on stack 0 (14), 14 to 37 on stack 1
        // (24) and 38 to 99 on stack 2 (62).
        if (i > CSH_SHOP_CHIP0_MAX) stack = 1;
        if (i > CSH_SHOP_CHIP0_MAX + CSH_SHOP_CHIP1_MAX) stack = 2;
    }
}

std::shared_ptr<DisplayObjectContainer> UIShopControl::getCatFace(double sizeY, const std::string& face) {
    const auto& library = EngineVars::interfaceLibrary;
    if (!library || !library->isMovieSymbol("mc_cat_face_and_cloth")) {
        Tracer::show("Shop: no mc_cat_face_and_cloth in the interface library; no dressed face");
        return nullptr;
    }
    // The screen's own cat follows the catalogue only when the shop opens; while it is
    // closed the catalogue may have changed since (a profile switch, a load).
    if (container_ && !visible()) refreshFromCatalogue();
    // Sets the face on the screen's own cat, from which the copy is dressed below. That cat keeps
    // this face until the next setEmotion, such as the one in show.
    setEmotion(face);
    std::shared_ptr<DisplayObjectContainer> copy;
    try {
        copy = LibraryParser::parseGraphicsMovie(library, nullptr, EngineVars::interfaceJuggler,
                                                 "mc_cat_face_and_cloth", true);
    } catch (const std::exception& e) {
        Tracer::show("Shop: mc_cat_face_and_cloth does not build:", e.what());
        return nullptr;
    }
    // Visibility is matched by index, so the symbol and the screen's cat_face need their children
    // in the same order. If the counts differ, the surplus children keep their own setting.
    if (catFace_) {
        const int n = std::min(copy->numChildren(), catFace_->numChildren());
        for (int i = 0; i < n; ++i) copy->getChildAt(i)->setVisible(catFace_->getChildAt(i)->visible());
    }
    if (auto copyFaces = asContainer(copy->getChildByName("i_faces")); copyFaces && faces_) {
        const int n = std::min(copyFaces->numChildren(), faces_->numChildren());
        for (int i = 0; i < n; ++i) copyFaces->getChildAt(i)->setVisible(faces_->getChildAt(i)->visible());
    }
    if (auto over = copy->getChildByName("i_over_cat")) over->setVisible(false);
    // Flattened last of the content steps, once the clothes and the face have been chosen.
    copy->flatten();
    copy->setHeight(float(sizeY));
    // Setting the height changes the vertical scale; taking it over for the width keeps the
    // proportions. Art 1022 high asked for at 511 gets 0.5 both ways.
    copy->setScaleX(copy->scaleY());
    return copy;
}

// Finds the symbol by the object's name, and gives null for a null or unnamed object, a missing
// library or an unknown symbol. Apart from the pivot nothing is taken over, so the caller sets
// position and scale.
std::shared_ptr<DisplayObject> UIShopControl::getSpriteCopy(const DisplayObject* object) {
    const auto& library = EngineVars::interfaceLibrary;
    if (!object || object->name().empty() || !library || !library->hasSymbol(object->name())) return nullptr;
    auto copy = library->createDisplay(object->name());
    copy->setPivotX(object->pivotX());
    copy->setPivotY(object->pivotY());
    return copy;
}
