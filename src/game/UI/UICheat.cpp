#include "UI/UICheat.h"

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"

UICheat::UICheatButton::UICheatButton(std::shared_ptr<platform::Texture> texture, const std::string& caption)
    : platform::Button(std::move(texture)), id(caption) {}

UICheat::UICheat() {
    setName("UICheat");
    setVisible(false);
}

void UICheat::init() {
    const auto& library = EngineVars::interfaceLibrary;
    if (initialized_ || !library) return;
    initialized_ = true;
    try {
        auto bg = std::make_shared<platform::Image>(library->getImageTexture("zBackBlackStretch"));
        bg->setWidth(float(Constants::STAGE_WIDTH));
        bg->setHeight(float(Constants::STAGE_HEIGHT));
        addChild(bg);
    } catch (const std::exception& e) {
        Tracer::show("UICheat: no zBackBlackStretch:", e.what());
    }
    addChild(container_);
    try {
        texture_ = library->getImageTexture("select_bt_player_select");
        btnClose_ = std::make_shared<platform::Button>(library->getImageTexture("sm_bt_x_down"));
        btnClose_->setPivotX(btnClose_->width() / 2);
        btnClose_->setPivotY(btnClose_->height() / 2);
        btnClose_->setPosition(683, float(Constants::STAGE_HEIGHT) - btnClose_->height() / 2);
        addChild(btnClose_);
    } catch (const std::exception& e) {
        Tracer::show("UICheat: no button pictures:", e.what());
    }
    addButton("QUICK HINT", "set_hint_timeout;500", {}, false);
    for (const char* chapter : {"begin", "islands", "rooms", "sculptor", "green", "doc", "gallery", "corridor", "final"}) {
        std::string caption = std::string("CHAPTER ") + chapter;
        for (auto& c : caption) c = char(std::toupper(static_cast<unsigned char>(c)));
        addButton(caption, std::string("load_chapter;chapter_") + chapter, {}, false);
    }
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) { press(e.target()); });
    btnShow = std::make_shared<platform::Button>(texture_, "CHEAT!");
    btnShow->addEventListener(platform::Event::TRIGGERED, [this](platform::Event&) { show(); });
}

void UICheat::show() {
    // The panel is laid out when it is first seen: the start does not pay for its captions.
    if (layoutDirty_) layout();
    auto* stage = btnShow ? btnShow->stage() : nullptr;
    if (stage) stage->addChild(shared_from_this());
    setVisible(true);
}

void UICheat::hide() {
    removeFromParent();
    setVisible(false);
}

void UICheat::addButton(const std::string& caption, const std::string& action, std::function<void()> callback,
                        bool isDynamic) {
    std::shared_ptr<Action> a;
    if (!action.empty()) {
        auto split = Utils::getToken(action, ';');
        a = std::make_shared<Action>(split.token);
        std::string rest = split.string;
        while (!rest.empty()) {
            auto next = Utils::getToken(rest, ';');
            a->addParameter(next.token);
            rest = next.string;
        }
    }
    addButton(caption, a, std::move(callback), isDynamic);
}

void UICheat::addButton(const std::string& caption, std::shared_ptr<Action> action, std::function<void()> callback,
                        bool isDynamic) {
    if (!texture_) return;
    auto button = std::make_shared<UICheatButton>(texture_, caption);
    button->action = std::move(action);
    button->callBackFunc = std::move(callback);
    button->isDynamic = isDynamic;
    list_.push_back(button);
    layoutDirty_ = true;
}

void UICheat::removeAllDynamicButtons() {
    for (auto it = list_.rbegin(); it != list_.rend();) {
        if ((*it)->isDynamic) it = decltype(it)(list_.erase(std::next(it).base()));
        else ++it;
    }
    layoutDirty_ = true;
}

void UICheat::layout() {
    layoutDirty_ = false;
    container_->removeChildren();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        auto& b = list_[i];
        if (b->text() != b->id) b->setText(b->id);
        const int perColumn = std::max(1, int(float(Constants::STAGE_HEIGHT) / std::max(1.0f, b->height())));
        b->setPosition(float(int(i) / perColumn) * b->width(), float(int(i) % perColumn) * b->height());
        container_->addChild(b);
    }
    container_->setX((float(Constants::STAGE_WIDTH) - container_->width()) / 2);
}

void UICheat::press(platform::EventDispatcher* target) {
    if (btnClose_ && target == btnClose_.get()) {
        hide();
        return;
    }
    UICheatButton* button = nullptr;
    for (auto& b : list_)
        if (b.get() == target) button = b.get();
    if (!button) return;
    Tracer::show("[CHEAT]", button->id, button->action ? button->action->type : std::string("-"),
                 button->callBackFunc ? "callback" : "-");
    if (button->action) EventManager::instance().fireAction(button->action);
    if (auto cb = button->callBackFunc)
        if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->delayedCall(cb, 0.01);
    hide();
}
