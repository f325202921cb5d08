#pragma once
// The dialogue screen: the character's line in a bubble and up to four answer buttons
// ("i_dialogue_button_1".."4" in "i_dialogue_ui_buttons_container"); a picked answer
// fires its own game event, whose actions bring the reply and drive the story.
#include <memory>
#include <string>
#include <vector>

#include "UI/IUIDialog.h"
#include "platform/display/DisplayObjectContainer.h"

class UIDialogCitate;
class UIDialogueBubble;

class UIDialog : public platform::DisplayObjectContainer, public IUIDialog {
public:
    static constexpr int BUTTONS = 4;
    static constexpr double PICK_GUARD_MS = 500;
    static inline const std::string DEFAULT_ANCHOR = "1";
    static constexpr float DEFAULT_X = 700;
    static constexpr float DEFAULT_Y = 380;

    UIDialog();

    // Takes the parsed "mc_dialogue_ui" (the first call only).
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout);
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    std::shared_ptr<Dialog> dialog() const override { return dialog_; }
    void start(const std::shared_ptr<Dialog>& dialog, const std::string& openingUserLine,
               const ScenePtr& scene) override;
    void showNPCText(const std::shared_ptr<Citate>& citate) override;
    void redraw() override;
    void hide() override { setVisible(false); }

    const std::shared_ptr<platform::DisplayObjectContainer>& movie() const { return movie_; }
    const std::shared_ptr<UIDialogueBubble>& bubble() const { return bubble_; }
    const std::vector<std::shared_ptr<UIDialogCitate>>& buttons() const { return buttons_; }
    const std::shared_ptr<UIDialogCitate>& currentCitate() const { return currentCitate_; }

private:
    void showLine(const std::string& speaker, const std::string& text);
    void onSelect(const std::shared_ptr<UIDialogCitate>& picked);

    std::shared_ptr<Dialog> dialog_;
    std::shared_ptr<platform::DisplayObjectContainer> movie_;
    std::shared_ptr<platform::DisplayObjectContainer> btnsContainer_;
    std::vector<std::shared_ptr<UIDialogCitate>> buttons_;
    std::shared_ptr<UIDialogCitate> currentCitate_;
    ScenePtr scene_;
    std::shared_ptr<UIDialogueBubble> bubble_;
    bool initialized_ = false;
    double lastCitateSelectTime_ = -10000000;
};
