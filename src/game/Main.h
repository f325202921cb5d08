#pragma once
// The game's entry: owns start-up and hands every frame, input and life-cycle
// notice of the shell to the game.
#include "platform/app/Application.h"

class Main : public platform::AppDelegate {
public:
    explicit Main(platform::Application& app);

    void onStart() override;
    void onInput(const platform::InputEvent& e) override;
    void onFrame(double seconds) override;
    void onRender() override;
    void onLifecycle(platform::LifecycleEvent e) override;

private:
    platform::Application& app_;
};
