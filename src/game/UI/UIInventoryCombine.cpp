/*
 * Builds the combine popup from the interface library and takes one pair of icons at a time
 * through it. initialize() finds the two holders and the plus sign and records where the holders
 * rest; show() puts them back there and fills them, animateCombination() plays the outcome, and
 * hide() releases the icons. Visibility is the gate between rounds: show() ignores a new pair
 * until hide() has run.
 */
#include "UI/UIInventoryCombine.h"

#include "AnimationManager.h"
#include "Core/EngineVars.h"
#include "Tracer.h"
#include "utils/LibraryParser.h"

void UIInventoryCombine::initialize() {
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(sharedSelf());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler, SYMBOL);
    } catch (const std::exception& e) {
        // After a failed parse the lookups below can give null, which the later methods check for.
        Tracer::show("Inventory combine popup: no symbol", SYMBOL, "-", e.what());
    }
    setVisible(false);
    setTouchable(false);
    mc1_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_item1"));
    mc2_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_item2"));
    mcPlus_ = getChildByName("i_bgplus");
    if (!mc1_ || !mc2_ || !mcPlus_)
        Tracer::show("Inventory combine popup: i_item1, i_item2 or i_bgplus missing; combinations show no icons");
    if (mc1_) {
        mc1_->removeChildren();
        // The rest position is recorded now because the combination slides the holder away from
        // it.
        x1_ = mc1_->x();
    }
    if (mc2_) {
        mc2_->removeChildren();
        x2_ = mc2_->x();
    }
}

void UIInventoryCombine::show(const std::shared_ptr<platform::DisplayObject>& clip1,
                              const std::shared_ptr<platform::DisplayObject>& clip2) {
    if (visible()) return;
    // The last round may have left the holders moved or hidden, so both are emptied and reset
    // first.
    for (auto [holder, x] : {std::pair{mc1_.get(), x1_}, std::pair{mc2_.get(), x2_}})
        if (holder) {
            holder->removeChildren();
            holder->setVisible(true);
            holder->setX(x);
        }
    setVisible(true);
    if (mcPlus_) mcPlus_->setVisible(true);
    if (mc1_ && clip1) mc1_->addChild(clip1);
    if (mc2_ && clip2) mc2_->addChild(clip2);
    // Kept even when a holder is missing, so hide() can still release the icons.
    item1_ = clip1;
    item2_ = clip2;
    if (item1_) item1_->setVisible(true);
    if (item2_) item2_->setVisible(true);
    setTouchable(false);
    AnimationManager::animateInventoryPopupWindowShow(sharedSelf());
}

void UIInventoryCombine::animateCombination(std::function<void()> callMethod, bool combineOk) {
    if (item1_) item1_->setVisible(true);
    if (item2_) item2_->setVisible(true);
    if (!mc1_ || !mc2_ || !mcPlus_) {
        // Nothing to slide: the outcome still comes, after the same time.
        if (EngineVars::interfaceJuggler)
            EngineVars::interfaceJuggler->delayedCall(std::move(callMethod), combineOk ? 0.5 : 1.0);
        else if (callMethod)
            callMethod();
        return;
    }
    // The popup stays visible after the animation call; closing it is left to hide().
    AnimationManager::animateCombine(mc1_, mc2_, mcPlus_, combineOk, std::move(callMethod));
}

void UIInventoryCombine::hide() {
    if (item1_) {
        // Hidden and detached before the pointer is dropped, so an icon its giver still holds is
        // free for another parent.
        item1_->setVisible(false);
        item1_->removeFromParent();
    }
    if (item2_) {
        item2_->setVisible(false);
        item2_->removeFromParent();
    }
    item1_.reset();
    item2_.reset();
    setVisible(false);
    if (mc1_) mc1_->removeChildren();
    if (mc2_) mc2_->removeChildren();
}
