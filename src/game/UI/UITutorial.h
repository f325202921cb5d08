#pragma once
// The tutorial overlay: a page over the game with a text, a close and a do-not-show-again
// button and see-through holes; a touch that begins in a hole closes the page and goes on
// to the game beneath, every other touch stays on the page. Each text shows at most once
// per game.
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
    static inline const std::string BUTTON = "btn_";
    static inline const std::string BACKDROP = "i_anticlick";
    static inline const std::string BACKDROP_SYMBOL = "zBackBlackStretch";
    static inline const std::string TEXT = "i_txt_tutor";
    static inline const std::string CLOSE = "i_btn_close";
    static inline const std::string DONT_SHOW = "i_btn_dontshow";
    static inline const std::string BORDER = "tutor_border";
    static constexpr float BACKDROP_ALPHA = 0.02f;

    UITutorial();

    bool visible() const override { return platform::DisplayObjectContainer::visible(); }
    bool onStage() const override { return onStage_; }
    // `text` is already translated.
    void show(const std::string& symbol, const std::string& text) override;
    // Sends ON_CLOSE at once, then the page shrinks away in 0.2 s.
    void hide() override;

    const std::shared_ptr<platform::AnimationClock>& juggler() const { return juggler_; }

private:
    void takeDown();
    void onTouch(platform::Event& e);
    void sendClose();
    void playShowEffect();

    std::shared_ptr<platform::AnimationClock> juggler_ = std::make_shared<platform::AnimationClock>();
    bool onStage_ = false;
    bool closing_ = false;
    // Every page shown sends one close notice, also when a new page replaces it.
    bool closePending_ = false;
    platform::ListenerId touchListener_ = 0;
    platform::Point began_{0, 0};
    platform::Point ended_{0, 0};
};
