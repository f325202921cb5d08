#pragma once
// The program shell: window, GL context and the frame loop. With a fixed step the
// loop is deterministic, which is the seam the end-to-end tests drive the game through.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/AppOptions.h"
#include "platform/app/InputEvent.h"
#include "platform/app/InputScript.h"
#include "platform/app/PixelImage.h"
#include "platform/display/StageFit.h"

struct SDL_Window;

namespace platform {

enum class LifecycleEvent { Activate, Deactivate, Exiting };

class AppDelegate {
public:
    virtual ~AppDelegate() = default;
    virtual void onStart() {}
    virtual void onInput(const InputEvent&) {}
    // Advance the game by `seconds` of play time.
    virtual void onFrame(double /*seconds*/) {}
    // Draw the frame; the shell has already cleared the window to black.
    virtual void onRender() {}
    virtual void onLifecycle(LifecycleEvent) {}
};

class Application {
public:
    // The most play time one frame advances, whatever the frame took (or --fixed-dt gives).
    static constexpr double MAX_FRAME_SECONDS = 0.1;

    explicit Application(AppOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window and the GL context; false (with a log line) on failure.
    bool open();
    // Runs the loop until the window closes, --frames is reached or quit() is called.
    int run(AppDelegate& delegate);
    void quit() { quitRequested_ = true; }
    // Makes this window's GL context the current one again (after another
    // application's context was current); false when there is none.
    bool makeCurrent() const;
    // Restores a visible window, raises it and gives it the focus; nothing when headless.
    void bringToFront();

    const AppOptions& options() const { return options_; }
    long frameIndex() const { return frame_; }
    // Drawable size in screen pixels.
    int drawableWidth() const;
    int drawableHeight() const;

    // The renderer supplies the stage picture for screenshots; by default the
    // window's back buffer is read.
    void setScreenshotSource(std::function<PixelImage()> source) { screenshotSource_ = std::move(source); }
    // Maps window pixels to stage units for mouse and touch input; identity by default.
    void setWindowToStage(std::function<void(float&, float&)> map) { windowToStage_ = std::move(map); }
    // Fits a logical stage to the drawable (see StageFit) and maps input through that fit,
    // following the window when it is resized.
    void fitStage(float stageWidth = StageFit::STAGE_WIDTH, float stageHeight = StageFit::STAGE_HEIGHT);
    // The fit of the stage to the current drawable size.
    StageFit stageFit(float stageWidth = StageFit::STAGE_WIDTH, float stageHeight = StageFit::STAGE_HEIGHT) const;

    // A second context, lent to the texture uploader until this application closes, so
    // that background loads put their pictures on the GPU (see TextureUploader). run()
    // lends it after its first frame; once is all it tries.
    void lendLoadingContext();

    PixelImage readBackBuffer() const;
    // Keeps the GL driver libraries loaded for the whole run (see the source).
    static void pinGraphicsDrivers();
    static bool writePng(const std::string& path, const PixelImage& image);

private:
    void pollEvents(AppDelegate& delegate);
    void takeScreenshots(bool lastFrame);
    void closeLoadingContext();

    AppOptions options_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    SDL_Window* uploadWindow_ = nullptr;
    void* uploadContext_ = nullptr;
    bool loadingContextTried_ = false;
    bool sdlStarted_ = false;
    bool quitRequested_ = false;
    long frame_ = 0;
    std::optional<InputScript> script_;
    std::vector<bool> screenshotDone_;
    std::function<PixelImage()> screenshotSource_;
    std::function<void(float&, float&)> windowToStage_;
};

}  // namespace platform
