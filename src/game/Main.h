#pragma once
// The game's entry: owns start-up, the display framework's stage and its renderer,
// and hands every frame, input and life-cycle notice of the shell to the stage.
#include <memory>

#include "platform/app/Application.h"
#include "platform/input/StageDriver.h"
#include "platform/render/Renderer.h"

class Main : public platform::StageDriver {
public:
    // The application's window and GL context must be open; the application must
    // outlive this object.
    explicit Main(platform::Application& app);

    void onStart() override;
    void onRender() override;
    // Losing the focus stops the framework with rendering suspended; regaining it
    // starts it again.
    void onLifecycle(platform::LifecycleEvent e) override;

private:
    platform::Application& app_;
    platform::Renderer renderer_;
};
