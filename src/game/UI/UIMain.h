#pragma once
// The main menu. Its art is the library "ui_mainmenu.zip", loaded at every show and
// disposed at every hide; it hosts the difficulty screen, the credits panel and the two
// profile windows, whose art comes from the interface library.
#include <memory>
#include <string>

#include "UI/IUIMain.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

namespace platform::anim {
class Library;
class Movie;
}
class UINewPlayer;
class UIPlayers;

class UIMain : public platform::DisplayObjectContainer, public IUIMain {
public:
    static inline const std::string LIBRARY_FILE = "ui_mainmenu.zip";
    static constexpr double TAP_LOCK_SECONDS = 0.7;
    static constexpr double BUTTON_POP_SECONDS = 1.0;

    UIMain();

    IUIPlayers* uiPlayers() override;
    IUIWindow* uiNewPlayer() override;
    std::shared_ptr<platform::DisplayObject> mcCredits() override { return mcCredits_; }
    void show() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    void setVisible(bool visible) override { platform::DisplayObjectContainer::setVisible(visible); }
    void showNewPlayerWindow() override;
    void showDifficultyScreen() override;
    bool isDifficultyVisible() const override;
    void hideDifficulty() override;
    void hide() override;

    // The build from a loaded menu library (the load's arrival calls it).
    void build(std::shared_ptr<platform::anim::Library> library);
    bool built() const { return mc_ != nullptr; }
    const std::shared_ptr<platform::DisplayObjectContainer>& menuTree() const { return mc_; }
    const std::shared_ptr<UINewPlayer>& newPlayerWindow() const { return newPlayer_; }
    const std::shared_ptr<UIPlayers>& playersWindow() const { return players_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& mcDifficulty() const { return mcDifficulty_; }
    const std::shared_ptr<platform::anim::Library>& library() const { return library_; }
    std::shared_ptr<platform::DisplayObject> control(const std::string& name) const;
    const std::shared_ptr<platform::anim::Movie>& animDifficultyEasy() const { return animEasy_; }
    const std::shared_ptr<platform::anim::Movie>& animDifficultyHard() const { return animHard_; }

private:
    void onTouch(platform::Event& e);
    // With no active profile the field keeps its text at a build and is emptied otherwise.
    void showActiveName(bool emptyWhenNone);
    void popIn(const std::shared_ptr<platform::DisplayObject>& button);
    void onEasyMovieEnd();

    std::shared_ptr<platform::anim::Library> library_;
    std::shared_ptr<platform::DisplayObjectContainer> mc_, mcDifficulty_;
    std::shared_ptr<platform::DisplayObject> mcCredits_;
    std::shared_ptr<platform::DisplayObject> btnPlay_, btnAchievements_, btnChangePlayer_, btnCredits_, btnOptions_,
        btnShop_, btnEasy_, btnHard_, btnCloseDifficulty_, btnCloseCredits_;
    std::shared_ptr<platform::anim::Movie> animEasy_, animHard_;
    platform::ListenerId easyEnd_ = 0, hardEnd_ = 0;
    std::shared_ptr<UIPlayers> players_;
    std::shared_ptr<UINewPlayer> newPlayer_;
    platform::ListenerId touch_ = 0;
    platform::Point began_{0, 0};
    // A load requested before the last hide builds nothing.
    unsigned loads_ = 0;
    // A new-player window asked for before the build opens right after it.
    bool newPlayerPending_ = false;
};
