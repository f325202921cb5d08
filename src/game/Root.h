#pragma once
// The display framework's root object: publishes the start-up asset store, shows the
// progress flower while the application folder loads, then has the fonts loaded and
// creates and starts the game controller.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"

class MainController;

namespace platform {
class AnimationClock;
class AssetStore;
class DelayedCall;
class TextField;
namespace anim {
class Library;
class Movie;
}  // namespace anim
}  // namespace platform

class Root : public platform::DisplayObjectContainer {
public:
    using ControllerFactory = std::function<std::unique_ptr<MainController>()>;

    // Seconds without the queue or the font library completing before start-up says so.
    static constexpr double STALL_SECONDS = 30;

    // `appFolder` ends with a separator. Without a factory no controller is started.
    Root(std::string appFolder, ControllerFactory factory);
    ~Root() override;

    // Called once, on the stage, with the filled start-up queue that is not yet loading.
    void start(std::shared_ptr<platform::AssetStore> assets);
    // The asset store for the whole run (null before start).
    static platform::AssetStore* assets();
    static std::shared_ptr<platform::AssetStore> sharedAssets();

    // The flower's frame for a progress ratio: floor(n x min(r, 0.99)).
    static int flowerFrame(int frames, double ratio);

    // For tests and the shell: what start-up has reached.
    const std::shared_ptr<platform::anim::Movie>& flower() const { return flower_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& sceneSprite() const { return sceneSprite_; }
    MainController* controller() const { return controller_.get(); }
    // The message shown when start-up cannot go on as it should ("" when none).
    std::string failureMessage() const;

    // Test support: forget the published store and the sources installed on it.
    static void resetForTests();

private:
    void onFlowerLoaded(std::shared_ptr<platform::anim::Library> library);
    void onProgress(double ratio);
    void onQueueLoaded();
    void onFontsLoaded();
    void removeFlower();
    void showFailure(const std::string& line);
    void checkStalled();
    platform::AnimationClock* clock();

    std::string appFolder_;
    ControllerFactory factory_;
    std::shared_ptr<platform::anim::Library> flowerLibrary_;
    std::shared_ptr<platform::anim::Movie> flower_;
    bool flowerDone_ = false;
    bool queueDone_ = false;
    bool fontsDone_ = false;
    std::vector<std::string> failures_;
    std::shared_ptr<platform::TextField> message_;
    std::shared_ptr<platform::DisplayObjectContainer> sceneSprite_;
    std::unique_ptr<MainController> controller_;
    std::shared_ptr<platform::DelayedCall> stallCheck_;
    std::shared_ptr<bool> alive_;
};
