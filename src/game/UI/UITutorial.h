#pragma once
// The tutorial overlay: a page over the game with a text, a close and a do-not-show-again
// button and see-through holes; a touch that begins in a hole closes the page and goes on
// to the game. Each text shows at most once per game.
#include <memory>
#include <string>

#include "UI/IUITutorial.h"
#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class UITutorial : public platform::DisplayObjectContainer, public IUITutorial {
public:
    static inline const std::string ON_CLOSE = "on_close";
    static inline const std::string HOLE = "i_hole";

    UITutorial();

    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    bool onStage() const override { return onStage_; }
    void show(const std::string& symbol, const std::string& text) override;
    void hide() override;

private:
    void takeDown();
    void onTouch(platform::Event& e);
    void sendClose();

    std::shared_ptr<platform::AnimationClock> juggler_ = std::make_shared<platform::AnimationClock>();
    bool onStage_ = false;
    // Every page shown sends one close notice, also when a new page replaces it.
    bool closePending_ = false;
    platform::ListenerId touchListener_ = 0;
    platform::Point began_{0, 0};
};
