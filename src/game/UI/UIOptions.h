#pragma once
// The options window ("mc_options_window"), the pause window of the game: three volume
// sliders (effects, music, speech) and the close, shop, main-menu and achievements
// buttons; hidden at first. It sets the volumes and the playing channels; the controller
// keeps them in the options file.
#include <memory>
#include <string>

#include "UI/IUIWindow.h"
#include "UI/UISoundControl.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/geom/Rect.h"

class UIOptions : public platform::DisplayObjectContainer, public IUIWindow {
public:
    static inline const std::string SYMBOL = "mc_options_window";
    static inline const std::string TEST_SOUND = "gen_ho_found_2.mp3";

    UIOptions();

    // The rollers at the current volumes, then the window flies in.
    void show() override;
    // Fires "process_options_hide".
    void hide() override;
    bool visible() const override { return platform::DisplayObjectContainer::visible(); }

    UISoundControl& soundControl() { return sound_; }
    UISoundControl& musicControl() { return music_; }
    UISoundControl& speechControl() { return speech_; }

private:
    void onTouch(platform::Event& e);
    void bind(UISoundControl& control, const std::string& group, void (UIOptions::*onChange)());
    void soundChanged();
    void musicChanged();
    void speechChanged();

    std::shared_ptr<platform::DisplayObject> btnMainMenu_, btnAchievements_, btnShop_, btnClose_;
    UISoundControl sound_, music_, speech_;
    platform::Point began_{0, 0};
};
