#pragma once
// The developer cheat panel: a full-stage overlay of plain buttons in columns, each
// firing one action and/or running a callback and closing the panel; opened by the
// "CHEAT!" button.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Action.h"
#include "UI/UICheatButton.h"
#include "platform/controls/Button.h"
#include "platform/display/DisplayObjectContainer.h"

class UICheat : public platform::DisplayObjectContainer {
public:
    static inline const std::string SHOW_CAPTION = "CHEAT!";
    static inline const std::string BUTTON_TEXTURE = "select_bt_player_select";
    static inline const std::string CLOSE_TEXTURE = "sm_bt_x_down";
    static inline const std::string BACK_TEXTURE = "zBackBlackStretch";

    // The opener, made by init.
    static inline std::shared_ptr<platform::Button> btnShow;
    // Whether the opener is shown on a platform: everywhere but on Android, there only with
    // the cheats switch on.
    static bool openerShown(const std::string& platformName, bool cheats);

    UICheat();

    // Builds the panel once, and only when the interface library is there.
    void init();
    bool initialized() const { return initialized_; }
    // On top of the stage the opener is on.
    void show();
    void hide();
    // `action`: "type;param;param...", split at every ";".
    std::shared_ptr<UICheatButton> addButton(const std::string& id, const std::string& action,
                                             std::function<void()> callback = {}, bool isDynamic = true);
    // The action is fired itself, the same object at every press.
    std::shared_ptr<UICheatButton> addButton(const std::string& id, std::shared_ptr<Action> action = nullptr,
                                             std::function<void()> callback = {}, bool isDynamic = true);
    // The first button with that id, or the button itself; the others are laid out again in
    // any case.
    void removeButton(const std::string& id);
    void removeButton(const std::shared_ptr<UICheatButton>& button);
    void removeAllDynamicButtons();

    const std::vector<std::shared_ptr<UICheatButton>>& buttons() const { return list_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& container() const { return container_; }
    const std::shared_ptr<platform::Button>& closeButton() const { return btnClose_; }

    // "type;p1;p2" as an action; null for an empty text.
    static std::shared_ptr<Action> parseAction(const std::string& text);

private:
    void layout();
    void press(platform::EventDispatcher* target);

    std::vector<std::shared_ptr<UICheatButton>> list_;
    std::shared_ptr<platform::DisplayObjectContainer> container_ = std::make_shared<platform::DisplayObjectContainer>();
    std::shared_ptr<platform::DisplayObject> bg_;
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::Texture> texture_;
    bool initialized_ = false;
};
