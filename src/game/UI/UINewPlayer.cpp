/*
 * Takes a new profile's name through a text input laid over the layout's own text field. The
 * parsed field supplies the default name, the colour and the place; show proposes a free name in
 * it, and half a second later swapInputIn puts the input in its stead. OK and Enter both end in
 * confirm, which checks the name, adds and activates the profile, hides the window and then runs
 * okFunction. Show and hide each take a new opening_ number, and the delayed steps compare it
 * before they act. The window must be initialized before it is shown, since its controls come from
 * the parsed symbol.
 */
#include "UI/UINewPlayer.h"

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Core/StringList.h"
#include "Core/Utils.h"
#include "TextFieldQB.h"
#include "platform/controls/TextInput.h"
#include "platform/input/TouchEvent.h"
#include "platform/text/Utf8.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

namespace {

// Control characters and the line and paragraph separators would reach the players file
// and every text that shows the name: no language allows them.
bool controlOrSeparator(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029; }

// White space as the name rule reads it, without the control characters.
bool space(char32_t c) {
    // Tab and line breaks are absent because nameAllowed has refused them before it asks here.
    return c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F ||
           c == 0x3000 || c == 0xFEFF;
}

// Latin capitals, Cyrillic capitals А to Я with Ё, І, Ї, Є and Ґ, the underscore and digits.
bool nameLetter(char32_t c) {
    // The capitals suffice because nameAllowed tests the upper-cased name, so lower-case letters
    // pass through their capitals. Ё, І, Ї, Є and Ґ are listed singly because they lie outside the
    // range 0x410 to 0x42F.
    return (c >= 'A' && c <= 'Z') || (c >= 0x410 && c <= 0x42F) || c == 0x401 || c == 0x406 || c == 0x407 ||
           c == 0x404 || c == 0x490 || c == '_' || (c >= '0' && c <= '9');
}

}  // namespace

UINewPlayer::UINewPlayer() {
    setName("UINewPlayer");
    setVisible(false);
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

// Can be called again for a rebuild. The old input gives up the focus and leaves its parent first,
// which after swapInputIn is the text holder and not the window; then the old children go and the
// symbol is parsed afresh.
void UINewPlayer::initialize() {
    if (textInput_) {
        textInput_->clearFocus();
        textInput_->removeFromParent(true);
    }
    removeChildren(0, -1, true);
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    LibraryParser::parseScreenSymbol(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                     "mc_new_player_creation", "UINewPlayer");
    setName("UINewPlayer");
    btnOK_ = getChildByName("i_btn_ok");
    btnCancel_ = getChildByName("i_btn_cancel");
    sptText_ = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(getChildByName("i_txt_input"));
    tfText_ = sptText_ ? std::dynamic_pointer_cast<TextFieldQB>(sptText_->getChildByName(Constants::SCENE_ITEM_TEXTFIELD_NAME))
                       : nullptr;
    // Kept now because show overwrites the field with the proposed name, and later proposals must
    // start from the layout's text.
    defaultName_ = tfText_ ? tfText_->text() : std::string();

    platform::Rect stageBounds{0, 0, 300, 50};
    std::uint32_t color = 0xffffff;
    std::string font = TextFieldQB::getBestRegisteredFont(Constants::FONT_DEFAULT_FACE, INPUT_FONT_SIZE);
    textRect_ = {};
    if (tfText_) {
        stageBounds = tfText_->getBounds(nullptr);
        const platform::Rect t = tfText_->textBounds();
        // The text bounds are relative to the field, so the field's position is added: a field at
        // x 20 whose text starts at 5 gives 25 in the holder's space.
        textRect_ = {tfText_->x() + t.x, tfText_->y() + t.y, t.width, t.height};
        color = tfText_->color();
    }
    textInput_ = std::make_shared<platform::TextInput>(stageBounds.width, stageBounds.height);
    textInput_->setName("textInput");
    textInput_->setMaxChars(MAX_NAME_CHARS);
    textInput_->setHintStyle({tfText_ ? tfText_->fontName() : font, INPUT_FONT_SIZE, color, platform::HAlign::Center});
    textInput_->setEditingStyle({font, INPUT_FONT_SIZE, color, platform::HAlign::Left});
    // Parked above the window and hidden until swapInputIn gives it its place over the field.
    textInput_->setPosition(textRect_.x, -1000);
    textInput_->setVisible(false);
    // Losing the focus does nothing; Enter confirms as OK does.
    textInput_->addEventListener(platform::TextInput::ENTER, [this](platform::Event&) { onEnter(); });
    addChild(textInput_);
}

// The default name is split at a blank into a prefix and a starting number. From "Hero 3", with
// "Hero 3" and "Hero 4" taken, the result is "Hero 5"; the last name tried would be "Hero 22".
std::string UINewPlayer::proposeName(const std::string& defaultName) {
    auto split = Utils::getToken(defaultName, ' ');
    int number = 1;
    if (!split.string.empty()) {
        try {
            // stoi throws on text without a leading number and on one too large for an int;
            // counting then starts at 1, as it does when nothing follows the prefix.
            number = std::stoi(split.string);
        } catch (const std::exception&) {
            number = 1;
        }
    }
    auto& players = PlayerManager::instance();
    for (int i = 0; i < MAX_NAME_TRIES; ++i) {
        std::string name = split.token + " " + std::to_string(number + i);
        if (!players.getPlayerByName(name)) return name;
    }
    return defaultName;
}

// Control characters are refused first, in Korean too, where any other non-empty name passes.
// Elsewhere the upper-cased name must consist of the listed letters, digits, underscores and white
// space: "Ace 7" passes as "ACE 7", while "Ace-7" fails on the hyphen. A name of blanks alone
// would pass, so callers trim first, as confirm does.
bool UINewPlayer::nameAllowed(const std::string& name, const std::string& language) {
    const auto chars = platform::utf8::decode(name);
    for (char32_t c : chars)
        if (controlOrSeparator(c)) return false;
    if (language == "ko") return !chars.empty();
    const auto upper = platform::utf8::decode(StringList::toUpper(name));
    if (upper.empty()) return false;
    for (char32_t c : upper)
        if (!nameLetter(c) && !space(c)) return false;
    return true;
}

void UINewPlayer::show() {
    // The new number voids a close still pending from an earlier hide, so reopening within that
    // second does not shut the window again.
    const unsigned opening = ++opening_;
    closing_ = false;
    setVisible(true);
    const bool none = PlayerManager::instance().playersCount() == 0;
    if (btnCancel_) {
        // With no profile to fall back on the window can't be cancelled; onTouch checks the same
        // count.
        btnCancel_->setAlpha(none ? 0.7f : 1.0f);
        btnCancel_->setTouchable(!none);
    }
    if (tfText_) {
        tfText_->setText(proposeName(defaultName_));
        tfText_->setTouchable(true);
        tfText_->setVisible(true);
    }
    AnimationManager::animateUIWindowShowWithFade(shared_from_this());
    if (textInput_) {
        // The input takes over the proposal but stays hidden while the window fades in, with the
        // plain field standing in for it.
        textInput_->setText(tfText_ ? tfText_->text() : std::string());
        textInput_->setVisible(false);
    }
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    if (const auto& clock = EngineVars::interfaceJuggler)
        clock->delayedCall(
            [weak, opening] {
                // The window may be gone, or hidden and shown again, by the time this runs. If
                // show took number 1 and hide number 2, the call carrying 1 does nothing.
                auto me = std::static_pointer_cast<UINewPlayer>(weak.lock());
                if (me && me->opening_ == opening) me->swapInputIn();
            },
            INPUT_SWAP_SECONDS);
}

// Replaces the field with the input. The input moves into the field's holder because textRect_ is
// measured in that space.
void UINewPlayer::swapInputIn() {
    if (!textInput_) return;
    textInput_->setCaretIndex(textInput_->length());
    textInput_->clearFocus();
    if (sptText_) sptText_->addChild(textInput_);
    textInput_->setPosition(textRect_.x, textRect_.y - 10);
    textInput_->setVisible(true);
    if (tfText_) tfText_->setVisible(false);
    textInput_->setFocus();
    textInput_->setCaretIndex(textInput_->length());
    // The shift starts from the position set just above, so it does not add up over repeated
    // shows.
    textInput_->setY(textInput_->y() - float(EngineVars::dy) / 2);
}

// Saves at once but closes in two stages: the fade starts now, and the window is switched off a
// second later. Until then closing_ keeps visible() true.
void UINewPlayer::hide() {
    const unsigned opening = ++opening_;
    closing_ = true;
    EventManager::instance().fireActionWithType("save_players");
    AnimationManager::animateUIWindowHideWithFade(shared_from_this());
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    auto close = [weak, opening] {
        auto me = std::static_pointer_cast<UINewPlayer>(weak.lock());
        if (!me || me->opening_ != opening) return;
        if (me->textInput_) {
            me->textInput_->clearFocus();
            // Taken out of the holder but still owned by textInput_, so the next swapInputIn can
            // put it back.
            me->textInput_->removeFromParent();
            me->textInput_->setVisible(false);
        }
        me->platform::DisplayObjectContainer::setVisible(false);
        me->closing_ = false;
    };
    if (const auto& clock = EngineVars::interfaceJuggler) clock->delayedCall(close, CLOSE_SECONDS);
    else close();
}

void UINewPlayer::showWrongName() {
    std::string text = Locale::instance().getTranslation(Consts::instance().MESSAGE_ALERT_WRONGNAME, false);
    // The message is written to quote a name; none is given here, so the placeholder's ten
    // characters are cut out.
    if (auto at = text.find("%username%"); at != std::string::npos) text.erase(at, 10);
    EventManager::instance().fireMessageBoxAction(text);
}

// The name is trimmed before the tests, so blanks around it neither count as a name nor hide a
// duplicate. A refusal changes no profile and leaves the window open for another try.
bool UINewPlayer::confirm(const std::string& typed) {
    const std::string name = Utils::fullTrim(typed);
    auto& players = PlayerManager::instance();
    if (name.empty() || !nameAllowed(name, Constants::LANGUAGE) || players.getPlayerByName(name)) {
        showWrongName();
        return false;
    }
    auto player = std::make_shared<Player>();
    // The former profile is switched off before the new one is switched on, so that two are not
    // active together.
    if (auto active = players.activePlayer()) active->setActive(false);
    players.addPlayer(player);
    player->setActive(true);
    // The name must be set before hide, which fires "save_players".
    player->name = name;
    hide();
    if (okFunction) okFunction();
    return true;
}

void UINewPlayer::onEnter() {
    if (!textInput_) return;
    // This copy keeps the input alive through confirm, whose okFunction could rebuild the window
    // and replace textInput_.
    auto input = textInput_;
    if (confirm(input->text())) {
        input->clearFocus();
        input->setVisible(false);
    }
}

// Acts on a tap: the touch must end close to where it began, so a drag that finishes over a button
// does nothing.
void UINewPlayer::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty()) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) touchBeganPoint_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, touchBeganPoint_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    if (Utils::shownAndHit(btnOK_, at) && textInput_) confirm(textInput_->text());
    if (Utils::shownAndHit(btnCancel_, at) && PlayerManager::instance().playersCount() > 0) hide();
}
