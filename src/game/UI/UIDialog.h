#pragma once
// The dialogue screen: the character's line and up to four answer buttons
// ("i_dialogue_button_1".."4" in "i_dialogue_ui_buttons_container"); a picked answer
// fires its own game event.
#include <memory>
#include <string>
#include <vector>

#include "UI/IUIDialog.h"
#include "platform/display/DisplayObjectContainer.h"

class TextFieldQB;

class UIDialog : public platform::DisplayObjectContainer, public IUIDialog {
public:
    static constexpr int BUTTONS = 4;
    static constexpr double PICK_GUARD_MS = 500;

    // Takes the parsed "mc_dialogue_ui" (once).
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout);
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    std::shared_ptr<Dialog> dialog() const override { return dialog_; }
    void start(const std::shared_ptr<Dialog>& dialog, const std::string& openingUserLine,
               const ScenePtr& scene) override;
    void showNPCText(const std::shared_ptr<Citate>& citate) override;
    void redraw() override;
    void hide() override { setVisible(false); }

private:
    struct Slot {
        std::shared_ptr<platform::DisplayObject> button;
        std::shared_ptr<TextFieldQB> label;
        std::shared_ptr<Citate> citate;
    };
    void onTouch(platform::Event& e);
    void pick(const Slot& slot);

    std::shared_ptr<platform::DisplayObjectContainer> layout_;
    std::vector<Slot> slots_;
    std::shared_ptr<Dialog> dialog_;
    std::shared_ptr<Citate> currentCitate_;
    double lastPick_ = -1e9;
    bool initialized_ = false;
};
