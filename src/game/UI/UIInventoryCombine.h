#pragma once
// The drawer's combine popup: the two items' icons with a plus sign between them, and
// the combination itself (both slide onto the plus and vanish, or slide back).
#include <functional>
#include <memory>

#include "platform/display/DisplayObjectContainer.h"

class UIInventoryCombine : public platform::DisplayObjectContainer {
public:
    static inline const std::string SYMBOL = "mc_inventory_combine_popup";

    void initialize();
    // Nothing changes while the popup is visible.
    void show(const std::shared_ptr<platform::DisplayObject>& clip1, const std::shared_ptr<platform::DisplayObject>& clip2);
    // 0.5 s for a success, 1 s for a failure; then the callback.
    void animateCombination(std::function<void()> callMethod, bool combineOk);
    void hide();

    const std::shared_ptr<platform::DisplayObjectContainer>& mc1() const { return mc1_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& mc2() const { return mc2_; }
    const std::shared_ptr<platform::DisplayObject>& mcPlus() const { return mcPlus_; }
    const std::shared_ptr<platform::DisplayObject>& item1() const { return item1_; }
    const std::shared_ptr<platform::DisplayObject>& item2() const { return item2_; }

private:
    std::shared_ptr<platform::DisplayObjectContainer> mc1_, mc2_;
    std::shared_ptr<platform::DisplayObject> mcPlus_;
    std::shared_ptr<platform::DisplayObject> item1_, item2_;
    float x1_ = 0, x2_ = 0;
};
