/*
 * Runs a panel of buttons that each carry an action, a callback or both. init() loads the pictures
 * and adds the fixed buttons; others can be added and removed later, with the dynamic ones
 * removable as a group. The button list is the source of truth: each change to it calls layout(),
 * which refills the container from it. One listener on the panel passes presses to press(), which
 * looks the target up in that list, fires what it carries and hides the panel.
 */
#include "UI/UICheat.h"

#include <algorithm>
#include <cmath>

#include "Constants.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"

namespace {

// Turns a missing picture into null with a trace, so init() can go on without that part of the
// panel.
std::shared_ptr<platform::Texture> textureOf(const std::shared_ptr<platform::anim::Library>& library,
                                             const std::string& symbol) {
    try {
        return library->getImageTexture(symbol);
    } catch (const std::exception& e) {
        Tracer::show("UICheat: the interface library has no picture", symbol, ":", e.what());
        return nullptr;
    }
}

// Gives the action in the form parseAction reads, type first and then the parameters, joined by
// semicolons.
std::string describe(const Action* action) {
    if (!action) return "no action";
    std::string text = action->type;
    for (int i = 0; i < action->paramCount(); ++i) text += ";" + action->getParameter(i);
    return text;
}

}  // namespace

bool UICheat::openerShown(const std::string& platformName, bool cheats) {
    // A platform name containing "Android" needs cheats to be on; other names pass regardless. The
    // match is case-sensitive.
    return platformName.find("Android") == std::string::npos || cheats;
}

UICheat::UICheat() {
    setName("UICheat");
    setVisible(false);
}

void UICheat::init() {
    const auto& library = EngineVars::interfaceLibrary;
    // The flag is set once the library exists, so a call made too early does nothing and can be
    // repeated.
    if (initialized_ || !library) return;
    initialized_ = true;
    // 1.
    if (auto back = textureOf(library, BACK_TEXTURE)) {
        bg_ = std::make_shared<platform::Image>(back);
        bg_->setWidth(float(Constants::STAGE_WIDTH));
        bg_->setHeight(float(Constants::STAGE_HEIGHT));
        addChild(bg_);
    }
    addChild(container_);
    // 2.
    texture_ = textureOf(library, BUTTON_TEXTURE);
    if (!texture_) Tracer::show("UICheat: without", BUTTON_TEXTURE, "the panel has no buttons");
    // 3.
    if (auto close = textureOf(library, CLOSE_TEXTURE)) {
        btnClose_ = std::make_shared<platform::Button>(close);
        // With the pivot at its centre, placing the button half its height above the stage's
        // bottom makes its lower edge touch that bottom.
        btnClose_->setPivotX(btnClose_->width() / 2);
        btnClose_->setPivotY(btnClose_->height() / 2);
        btnClose_->setPosition(float(Constants::STAGE_WIDTH) / 2, float(Constants::STAGE_HEIGHT) - btnClose_->height() / 2);
        addChild(btnClose_);
    }
    // 4.
    addButton("QUICK HINT", "set_hint_timeout;500", {}, false);
    for (const char* chapter : {"begin", "islands", "rooms", "sculptor", "green", "doc", "gallery", "corridor", "final"}) {
        // "begin" gives the caption "CHAPTER BEGIN" and the action "load_chapter;chapter_begin";
        // the action keeps its lower case.
        std::string caption = std::string("CHAPTER ") + chapter;
        std::transform(caption.begin(), caption.end(), caption.begin(),
                       [](unsigned char c) { return char(std::toupper(c)); });
        addButton(caption, std::string("load_chapter;chapter_") + chapter, {}, false);
    }
    // 5.
    addEventListener(platform::Event::TRIGGERED, [this](platform::Event& e) { press(e.target()); });
    // 6.
    if (texture_) {
        btnShow = std::make_shared<platform::Button>(texture_, SHOW_CAPTION);
        UICheatButton::styleCaption(*btnShow);
        // The panel owns btnShow, and btnShow owns this listener; a strong reference here would
        // form a cycle that keeps all of them alive.
        std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
        btnShow->addEventListener(platform::Event::TRIGGERED, [weak](platform::Event&) {
            if (auto me = std::static_pointer_cast<UICheat>(weak.lock())) me->show();
        });
    }
}

void UICheat::show() {
    // After hide() the panel has no parent and so no stage of its own, which is why the opener's
    // stage is asked first.
    platform::Stage* stage = btnShow ? btnShow->stage() : nullptr;
    if (!stage) stage = this->stage();
    if (stage) stage->addChild(shared_from_this());
    setVisible(true);
}

void UICheat::hide() {
    removeFromParent();
    setVisible(false);
}

// Splits at semicolons: the first piece is the type, the rest are parameters in order.
// "set_hint_timeout;500" gives the type "set_hint_timeout" with one parameter "500". Empty pieces
// are kept, so a trailing semicolon adds an empty parameter; empty text gives null, a button
// without an action.
std::shared_ptr<Action> UICheat::parseAction(const std::string& text) {
    if (text.empty()) return nullptr;
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(';', from);
        pieces.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    auto action = std::make_shared<Action>(pieces.front());
    for (std::size_t i = 1; i < pieces.size(); ++i) action->addParameter(pieces[i]);
    return action;
}

std::shared_ptr<UICheatButton> UICheat::addButton(const std::string& id, const std::string& action,
                                                  std::function<void()> callback, bool isDynamic) {
    return addButton(id, parseAction(action), std::move(callback), isDynamic);
}

std::shared_ptr<UICheatButton> UICheat::addButton(const std::string& id, std::shared_ptr<Action> action,
                                                  std::function<void()> callback, bool isDynamic) {
    if (!texture_) return nullptr;
    auto button = std::make_shared<UICheatButton>(texture_, id);
    button->isDynamic = isDynamic;
    button->callBackFunc = std::move(callback);
    button->action = std::move(action);
    list_.push_back(button);
    layout();
    return button;
}

// With duplicate ids the first one added goes. An unknown id passes null on, which leaves the list
// unchanged.
void UICheat::removeButton(const std::string& id) {
    auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& b) { return b->id() == id; });
    removeButton(it == list_.end() ? nullptr : *it);
}

void UICheat::removeButton(const std::shared_ptr<UICheatButton>& button) {
    // The argument may refer to the list's own slot, as in removeAllDynamicButtons, so it must not
    // be read after the erase.
    if (auto it = std::find(list_.begin(), list_.end(), button); button && it != list_.end()) {
        container_->removeChild(button.get());
        list_.erase(it);
    }
    layout();
}

void UICheat::removeAllDynamicButtons() {
    // Walks backwards because each removal shifts the later entries, which have been visited by
    // then.
    for (std::size_t i = list_.size(); i-- > 0;)
        if (list_[i]->isDynamic) removeButton(list_[i]);
}

void UICheat::layout() {
    container_->removeChildren();
    for (std::size_t i = 0; i < list_.size(); ++i) {
        const auto& b = list_[i];
        const float w = b->width(), h = b->height();
        // A button taller than the stage still gets a column of its own.
        const int perColumn = std::max(1, int(std::floor(float(Constants::STAGE_HEIGHT) / h)));
        // Fills columns from top to bottom. With seven buttons to a column, index 9 lands in
        // column 1, row 2. Each position uses the button's own size, so the grid relies on equal
        // sizes, which the shared texture favours.
        b->setPosition(float(int(i) / perColumn) * w, float(int(i) % perColumn) * h);
        container_->addChild(b);
    }
    // Centred last, since the container's width depends on the buttons just added.
    container_->setX((float(Constants::STAGE_WIDTH) - container_->width()) / 2);
}

void UICheat::press(platform::EventDispatcher* target) {
    if (btnClose_ && target == btnClose_.get()) {
        hide();
        return;
    }
    auto it = std::find_if(list_.begin(), list_.end(), [&](const auto& b) { return b.get() == target; });
    if (it == list_.end()) return;
    // Held: the fired action may change the list (a chapter opening replaces the dynamic buttons).
    std::shared_ptr<UICheatButton> button = *it;
    Tracer::show("[CHEAT]", button->id(), describe(button->action.get()),
                 button->callBackFunc ? "with a callback" : "no callback");
    if (button->action) EventManager::instance().fireAction(button->action);
    if (auto callback = button->callBackFunc) {
        // The action fires at once, but the callback waits for the clock and so runs after the
        // panel has been hidden below.
        if (EngineVars::interfaceJuggler) EngineVars::interfaceJuggler->delayedCall(callback, 0.01);
        else Tracer::show("[CHEAT]", button->id(), ": no interface clock, the callback does not run");
    }
    hide();
}
