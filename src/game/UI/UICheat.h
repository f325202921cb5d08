#pragma once
// The developer cheat panel: a full-stage overlay of plain buttons, each firing one action
// and closing the panel; opened by the "CHEAT!" button.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/Action.h"
#include "platform/controls/Button.h"
#include "platform/display/DisplayObjectContainer.h"

class UICheat : public platform::DisplayObjectContainer {
public:
    // One panel button: its caption is its id.
    class UICheatButton : public platform::Button {
    public:
        UICheatButton(std::shared_ptr<platform::Texture> texture, const std::string& id);
        std::string id;
        std::shared_ptr<Action> action;
        std::function<void()> callBackFunc;
        bool isDynamic = true;
    };

    // The opener, made by init.
    static inline std::shared_ptr<platform::Button> btnShow;

    UICheat();

    // Once, and only when the interface library is there.
    void init();
    bool initialized() const { return initialized_; }
    void show();
    void hide();
    // `action`: "type;param;param...".
    void addButton(const std::string& caption, const std::string& action, std::function<void()> callback = {},
                   bool isDynamic = true);
    void addButton(const std::string& caption, std::shared_ptr<Action> action, std::function<void()> callback = {},
                   bool isDynamic = true);
    void removeAllDynamicButtons();
    const std::vector<std::shared_ptr<UICheatButton>>& buttons() const { return list_; }
    // Lays the buttons out in columns, centred across the stage (also done by show).
    void layout();

private:
    void press(platform::EventDispatcher* target);

    std::vector<std::shared_ptr<UICheatButton>> list_;
    std::shared_ptr<platform::DisplayObjectContainer> container_ = std::make_shared<platform::DisplayObjectContainer>();
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::Texture> texture_;
    bool initialized_ = false;
    bool layoutDirty_ = false;
};
