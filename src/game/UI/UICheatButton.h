#pragma once
// One button of the developer cheat panel: a plain picture button whose caption is
// always its id, with the action and/or callback a press runs.
#include <functional>
#include <memory>
#include <string>

#include "Core/Action.h"
#include "platform/controls/Button.h"
#include "qx/IIdable.h"

class UICheatButton : public platform::Button, public qx::IIdable {
public:
    static constexpr float CAPTION_SIZE = 36;
    static constexpr std::uint32_t CAPTION_COLOR = 0xFFFFFF;

    UICheatButton(std::shared_ptr<platform::Texture> texture, const std::string& id = "no name");

    const std::string& id() const override { return id_; }
    // Also the caption.
    void setId(const std::string& id) override;

    // The caption face of every panel button and of the opener: the default face, white, 36.
    static void styleCaption(platform::Button& button);

    std::shared_ptr<Action> action;
    std::function<void()> callBackFunc;
    bool isDynamic = true;

private:
    std::string id_;
};
