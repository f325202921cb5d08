/*
 * Runs a conversation: start shows the opening line in the bubble, and redraw binds the enabled
 * answers to the buttons of the layout. A touch on an answer comes back through ON_SELECT to
 * onSelect, which marks it as said, fires its game event and redraws. The actions of that event
 * can call back into this screen, so the picked answer is stored before the event goes out. No
 * answer can be offered until initialize has taken a layout.
 */
#include "UI/UIDialog.h"

#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/SceneItemCharacter.h"
#include "Core/SoundManager.h"
#include "Core/Time.h"
#include "Tracer.h"
#include "UI/UIDialogCitate.h"
#include "UI/UIDialogueBubble.h"
#include "utils/LibraryParser.h"

namespace {
const std::string BUTTONS_CONTAINER = "i_dialogue_ui_buttons_container";
std::string buttonName(int n) { return "i_dialogue_button_" + std::to_string(n); }
std::string labelName(int n) { return "i_txt_dialogue_button_" + std::to_string(n); }
}  // namespace

UIDialog::UIDialog() : bubble_(std::make_shared<UIDialogueBubble>()) { setName("UIDialog"); }

void UIDialog::initialize(const std::shared_ptr<platform::DisplayObjectContainer>& layout) {
    // A null layout does not use up the one call; a valid one given later is still taken.
    if (initialized_ || !layout) return;
    initialized_ = true;
    movie_ = layout;
    addChild(layout);
    btnsContainer_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(layout->getChildByName(BUTTONS_CONTAINER));
    // What the layout lacks is said once here; such a button is never offered.
    if (!btnsContainer_) {
        Tracer::show("UIDialog:", layout->name(), "has no", BUTTONS_CONTAINER, "; no answer can be offered");
    } else {
        for (int n = 1; n <= BUTTONS; ++n) {
            auto button = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
                btnsContainer_->getChildByName(buttonName(n)));
            if (!button)
                Tracer::show("UIDialog:", layout->name(), "has no", buttonName(n));
            else if (!LibraryParser::getTextField(button.get(), labelName(n)))
                Tracer::show("UIDialog:", layout->name(), "has no label", labelName(n), "in", buttonName(n));
        }
    }
    // Added after the layout, so the bubble is drawn above it.
    addChild(bubble_);
}

// The scene is stored before the opening line, because showLine looks the speaker up in it. A null
// dialogue is accepted: redraw then leaves the buttons hidden.
void UIDialog::start(const std::shared_ptr<Dialog>& dialog, const std::string&, const ScenePtr& scene) {
    setVisible(true);
    setAlpha(1);
    if (movie_) {
        movie_->setVisible(true);
        movie_->setAlpha(1);
    }
    dialog_ = dialog;
    scene_ = scene;
    if (dialog_ && !dialog_->npc_start.empty())
        showLine(dialog_->character, Locale::instance().getTranslation(dialog_->npc_start));
    redraw();
}

void UIDialog::showLine(const std::string& speaker, const std::string& text) {
    // An empty text leaves the bubble as it is, with whatever line it shows.
    if (text.empty()) return;
    std::string anchor = DEFAULT_ANCHOR;
    float x = DEFAULT_X, y = DEFAULT_Y;
    // The marker's place in the scene layout; the scene's pan and zoom are not applied.
    if (scene_)
        if (auto* character = dynamic_cast<SceneItemCharacter*>(scene_->getItemById(speaker).get())) {
            anchor = character->anchor;
            x = float(character->x);
            y = float(character->y);
        }
    // setClip has to come first: it builds a new, empty clip, and a text set earlier would go with
    // the old one.
    bubble_->setClip(anchor);
    bubble_->setPosition(x, y);
    bubble_->setText(text);
    bubble_->showClip();
    bubble_->enableDisableMouse(false);
}

void UIDialog::showNPCText(const std::shared_ptr<Citate>& citate) {
    if (!citate) return;
    const std::string speaker = !citate->character.empty() ? citate->character : dialog_ ? dialog_->character : "";
    // The argument gives only the speaker, with the dialogue's character as fallback; the words
    // are those of the last picked answer. They outlast a redraw because currentCitate_ keeps the
    // old object alive and clear leaves its answer bound.
    const auto& last = currentCitate_ ? currentCitate_->citate() : nullptr;
    showLine(speaker, last ? Locale::instance().getTranslation(last->npc_txt) : "");
}

void UIDialog::redraw() {
    // Old and new objects share the same layout buttons, so the old ones are cleared first;
    // clearing them later would hide the new answers.
    for (const auto& old : buttons_) old->clear();
    buttons_.clear();
    for (int n = 1; n <= BUTTONS; ++n) {
        auto button = btnsContainer_ ? std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
                                           btnsContainer_->getChildByName(buttonName(n)))
                                     : nullptr;
        auto citate = std::make_shared<UIDialogCitate>(button, labelName(n));
        if (button) button->setVisible(false);
        citate->setText("");
        std::weak_ptr<UIDialogCitate> weakCitate = citate;
        // Weak on both sides: the screen owns the citate and the citate owns this listener, so
        // strong pointers would form a cycle.
        std::weak_ptr<platform::DisplayObject> weakMe = shared_from_this();
        citate->addEventListener(UIDialogCitate::ON_SELECT, [weakMe, weakCitate](platform::Event&) {
            auto me = std::static_pointer_cast<UIDialog>(weakMe.lock());
            if (auto picked = weakCitate.lock(); me && picked) me->onSelect(picked);
        });
        // Added even when the layout lacks the button, so that buttons_[n] stands for button n +
        // 1.
        buttons_.push_back(citate);
    }
    if (!dialog_) return;
    // One slot per answer; an index takes its slot (the later answer wins), the rest fill
    // the empty slots in script order.
    std::vector<std::shared_ptr<Citate>> slots(std::size_t(dialog_->citatesCount()));
    std::vector<std::shared_ptr<Citate>> unplaced;
    for (int i = 0; i < dialog_->citatesCount(); ++i) {
        auto c = dialog_->getCitate(i);
        if (!c || !c->enabled) continue;
        if (c->index > 0) {
            if (std::size_t(c->index) > slots.size()) slots.resize(std::size_t(c->index));
            slots[std::size_t(c->index - 1)] = c;
        } else {
            unplaced.push_back(c);
        }
    }
    std::size_t next = 0;
    // With enabled answers A, B and C of index 0, 4 and 0, the slots grow from three to four: B
    // takes the fourth, A and C the first two, and the third button stays hidden.
    for (auto& slot : slots)
        if (!slot && next < unplaced.size()) slot = unplaced[next++];
    // Slots from the fifth on have no button.
    for (int n = 0; n < BUTTONS && std::size_t(n) < slots.size(); ++n) {
        const auto& answer = slots[std::size_t(n)];
        const auto& citate = buttons_[std::size_t(n)];
        if (!answer || !citate->button()) continue;
        citate->initialize(answer, citate->button());
        citate->button()->setAlpha(1);
    }
}

void UIDialog::onSelect(const std::shared_ptr<UIDialogCitate>& picked) {
    const auto answer = picked->citate();
    if (!answer || answer->sayed || !picked->button() || !picked->button()->visible()) return;
    const double now = Time::instance().getMilliseconds();
    // A pick at 1000 ms blocks further ones until 1500 ms. The very low starting value lets the
    // first pick through even when the clock is near zero.
    if (now - lastCitateSelectTime_ < PICK_GUARD_MS) return;
    SoundManager::instance().stopSound("vo");
    answer->sayed = true;
    lastCitateSelectTime_ = now;
    // Set before the event is fired, since showNPCText takes the reply from it.
    currentCitate_ = picked;
    // Has no effect on a line shown less than MIN_SHOW_MS ago; that one stays until another
    // replaces it.
    bubble_->hideClip();
    // The answer's actions may start another dialogue: the texts go to the one it belongs to.
    const auto owner = dialog_;
    EventManager::instance().fireCitateEvent(answer->id(), qx::Value(answer));
    if (owner) {
        owner->userCitate = answer->txt;
        owner->npcCitate = answer->npc_txt;
    }
    // Draws the answers of whichever dialogue is current after the event.
    redraw();
}
