#include "UI/UIDialog.h"

#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/SoundManager.h"
#include "Core/Time.h"
#include "Core/Utils.h"
#include "TextFieldQB.h"
#include "platform/input/TouchEvent.h"
#include "utils/LibraryParser.h"

void UIDialog::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout) {
    if (initialized_ || !layout) return;
    initialized_ = true;
    layout_ = layout;
    addChild(layout);
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

void UIDialog::start(const std::shared_ptr<Dialog>& dialog, const std::string&, const ScenePtr&) {
    dialog_ = dialog;
    currentCitate_.reset();
    setVisible(true);
    redraw();
}

void UIDialog::showNPCText(const std::shared_ptr<Citate>&) {}

void UIDialog::redraw() {
    slots_.clear();
    auto holder = layout_ ? Utils::findByName(layout_.get(), "i_dialogue_ui_buttons_container") : nullptr;
    auto* buttons = dynamic_cast<platform::DisplayObjectContainer*>(holder.get());
    for (int n = 1; n <= BUTTONS; ++n) {
        Slot slot;
        if (buttons) slot.button = buttons->getChildByName("i_dialogue_button_" + std::to_string(n));
        if (auto* b = dynamic_cast<platform::DisplayObjectContainer*>(slot.button.get()))
            slot.label = LibraryParser::getTextField(b, "i_txt_dialogue_button_" + std::to_string(n));
        if (slot.button) slot.button->setVisible(false);
        slots_.push_back(slot);
    }
    if (!dialog_) return;
    // Answers with an index take their slot; the others fill the empty slots in order.
    std::vector<std::shared_ptr<Citate>> placed(std::max(dialog_->citatesCount(), BUTTONS));
    std::vector<std::shared_ptr<Citate>> unplaced;
    for (int i = 0; i < dialog_->citatesCount(); ++i) {
        auto c = dialog_->getCitate(i);
        if (!c || !c->enabled) continue;
        if (c->index > 0) {
            if (std::size_t(c->index) > placed.size()) placed.resize(std::size_t(c->index));
            placed[std::size_t(c->index - 1)] = c;
        } else {
            unplaced.push_back(c);
        }
    }
    for (auto& p : placed)
        if (!p && !unplaced.empty()) {
            p = unplaced.front();
            unplaced.erase(unplaced.begin());
        }
    for (int n = 0; n < BUTTONS; ++n) {
        Slot& slot = slots_[std::size_t(n)];
        slot.citate = placed[std::size_t(n)];
        if (!slot.citate || !slot.button) continue;
        if (slot.label) slot.label->setText(Locale::instance().getTranslation(slot.citate->short_txt));
        slot.button->setVisible(true);
        slot.button->setAlpha(1);
    }
}

void UIDialog::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te) return;
    const platform::Touch* touch = te->firstTouch(platform::TouchPhase::ENDED);
    if (!touch) return;
    for (const auto& slot : slots_)
        if (slot.citate && slot.button && slot.button->visible() && touch->isTouching(slot.button.get())) {
            pick(slot);
            return;
        }
}

void UIDialog::pick(const Slot& slot) {
    const double now = Time::instance().getMilliseconds();
    if (slot.citate->sayed || now - lastPick_ < PICK_GUARD_MS) return;
    SoundManager::instance().stopSound("vo");
    slot.citate->sayed = true;
    lastPick_ = now;
    currentCitate_ = slot.citate;
    auto citate = slot.citate;
    EventManager::instance().fireCitateEvent(citate->id(), qx::Value(citate));
    if (dialog_) {
        dialog_->userCitate = citate->txt;
        dialog_->npcCitate = citate->npc_txt;
    }
    redraw();
}
