#include "UI/UINewPlayer.h"

#include <algorithm>
#include <cctype>

#include "AnimationManager.h"
#include "Constants.h"
#include "Core/Consts.h"
#include "Core/EngineVars.h"
#include "Core/EventManager.h"
#include "Core/Locale.h"
#include "Core/Player.h"
#include "Core/PlayerManager.h"
#include "Core/Utils.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/input/TouchEvent.h"
#include "qx/QXGeom.h"
#include "utils/LibraryParser.h"

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}
// Latin and Cyrillic letters (either case), digits, the underscore and white space.
bool allowedName(const std::string& name) {
    std::size_t i = 0;
    while (i < name.size()) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) cp = c;
        else if ((c & 0xE0) == 0xC0) cp = c & 0x1F, extra = 1;
        else if ((c & 0xF0) == 0xE0) cp = c & 0x0F, extra = 2;
        else if ((c & 0xF8) == 0xF0) cp = c & 0x07, extra = 3;
        else return false;
        if (i + std::size_t(extra) >= name.size() + (extra ? 0 : 1)) return false;
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(name[i + std::size_t(k)]) & 0x3F);
        i += std::size_t(extra) + 1;
        const bool ok = std::isalnum(int(cp < 0x80 ? cp : 0)) || cp == '_' || cp == ' ' || cp == '\t' ||
                        (cp >= 0x0410 && cp <= 0x044F) || cp == 0x0401 || cp == 0x0451 || cp == 0x0406 ||
                        cp == 0x0456 || cp == 0x0407 || cp == 0x0457 || cp == 0x0404 || cp == 0x0454 ||
                        cp == 0x0490 || cp == 0x0491;
        if (!ok) return false;
    }
    return true;
}

bool nameTaken(const std::string& name) {
    auto& players = PlayerManager::instance();
    for (int i = 0; i < players.playersCount(); ++i)
        if (auto p = players.getPlayer(i); p && lower(p->name) == lower(name)) return true;
    return false;
}
}  // namespace

UINewPlayer::UINewPlayer() {
    setName("UINewPlayer");
    setVisible(false);
    addEventListener(platform::TouchEvent::TOUCH, [this](platform::Event& e) { onTouch(e); });
}

void UINewPlayer::initialize() {
    removeChildren(0, -1, true);
    auto self = std::static_pointer_cast<platform::DisplayObjectContainer>(shared_from_this());
    try {
        LibraryParser::parseGraphicsMovie(EngineVars::interfaceLibrary, self, EngineVars::interfaceJuggler,
                                          "mc_new_player_creation");
    } catch (const std::exception& e) {
        Tracer::show("UINewPlayer: no mc_new_player_creation:", e.what());
    }
    setName("UINewPlayer");
    btnOk_ = Utils::findByName(this, "i_btn_ok");
    btnCancel_ = Utils::findByName(this, "i_btn_cancel");
    auto holder = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(Utils::findByName(this, "i_txt_input"));
    tfText_ = holder ? std::dynamic_pointer_cast<TextFieldQB>(holder->getChildByName("i_tf")) : nullptr;
    defaultName_ = tfText_ ? tfText_->text() : std::string();
}

std::string UINewPlayer::proposeName(const std::string& defaultName) {
    auto split = Utils::getToken(defaultName, ' ');
    int number = 1;
    if (!split.string.empty()) {
        try {
            std::size_t used = 0;
            number = std::stoi(split.string, &used);
        } catch (const std::exception&) {
            number = 1;
        }
    }
    for (int i = 0; i < MAX_NAME_TRIES; ++i) {
        std::string name = split.token + " " + std::to_string(number + i);
        if (!nameTaken(name)) return name;
    }
    return defaultName;
}

std::string UINewPlayer::nameText() const { return tfText_ ? tfText_->text() : std::string(); }

void UINewPlayer::show() {
    hiding_ = false;
    setVisible(true);
    setAlpha(1);
    const bool none = PlayerManager::instance().playersCount() == 0;
    if (btnCancel_) {
        btnCancel_->setAlpha(none ? 0.7f : 1.0f);
        btnCancel_->setTouchable(!none);
    }
    if (tfText_) tfText_->setText(proposeName(defaultName_));
    AnimationManager::animateUIWindowShowWithFade(shared_from_this());
}

void UINewPlayer::hide() {
    if (hiding_) return;
    hiding_ = true;
    EventManager::instance().fireActionWithType("save_players");
    AnimationManager::animateUIWindowHideWithFade(shared_from_this());
    // It keeps the menu out of play until it has gone.
    std::weak_ptr<platform::DisplayObject> weak = shared_from_this();
    if (EngineVars::interfaceJuggler)
        EngineVars::interfaceJuggler->delayedCall(
            [weak, this] {
                if (weak.expired() || !hiding_) return;
                setVisible(false);
            },
            1.0);
}

bool UINewPlayer::confirm(const std::string& typed) {
    const std::string name = Utils::fullTrim(typed);
    auto wrong = [] {
        std::string text = Locale::instance().getTranslation(Consts::instance().MESSAGE_ALERT_WRONGNAME, false);
        if (auto at = text.find("%username%"); at != std::string::npos) text.erase(at, 10);
        EventManager::instance().fireMessageBoxAction(text);
        return false;
    };
    if (name.empty()) return wrong();
    if (Constants::LANGUAGE != "ko") {
        if (!allowedName(name)) return wrong();
    }
    auto& players = PlayerManager::instance();
    if (players.getPlayerByName(name)) return wrong();
    auto player = std::make_shared<Player>();
    player->name = name;
    if (auto active = players.activePlayer()) active->setActive(false);
    players.addPlayer(player);
    player->setActive(true);
    hide();
    if (okFunction) okFunction();
    return true;
}

void UINewPlayer::onTouch(platform::Event& e) {
    auto* te = e.as<platform::TouchEvent>();
    if (!te || te->touches().empty() || hiding_) return;
    const platform::Touch& touch = te->touches().front();
    const platform::Point at{touch.globalX, touch.globalY};
    if (touch.phase == platform::TouchPhase::BEGAN) began_ = at;
    if (touch.phase != platform::TouchPhase::ENDED) return;
    if (!qx::QXGeom::ptIsFuzzyEqual(at, began_, Constants::TAP_POINT_EQUALITY_THRESHOLD)) return;
    // Until the profile screens bring text input, the proposed name is the one taken.
    if (Utils::shownAndHit(btnOk_, at)) confirm(nameText());
    if (Utils::shownAndHit(btnCancel_, at) && PlayerManager::instance().playersCount() > 0) hide();
}
