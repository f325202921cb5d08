#pragma once
// The game's entry: finds the external asset folder for the platform (on touch devices
// after the expansion file, when needed), fits the stage, picks the language, queues the
// application folder and hands it to Root; then hands every frame, input and life-cycle
// notice of the shell to the stage.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Root.h"
#include "platform/app/Application.h"
#include "platform/app/ExpansionFileService.h"
#include "platform/input/StageDriver.h"
#include "platform/render/Renderer.h"

class Main : public platform::StageDriver {
public:
    enum class Road { Desktop, IOS, Android };

    // What the choice of the external root depends on.
    struct Device {
        std::string platformName;    // "Linux", "Windows", "iOS", "Android", ...
        std::string programFolder;   // native path of the folder that holds the program
        std::string assetsOverride;  // --assets, "" when not given
        std::string homeFolder;      // the user's home (on Android the external storage root)
    };

    // The application's window and GL context must be open; the application must outlive
    // this object. Without a factory no controller is started; without an expansion-file
    // service the Android road needs the development folder.
    explicit Main(platform::Application& app, Root::ControllerFactory controllers = nullptr,
                  platform::ExpansionFileService* expansionFiles = nullptr);

    void onStart() override;
    void onRender() override;
    // Losing the focus stops the framework with rendering suspended; regaining it
    // starts it again.
    void onLifecycle(platform::LifecycleEvent e) override;

    const std::shared_ptr<Root>& root() const { return root_; }

    static Road roadOf(const std::string& platformName);
    // Decides the external root and calls `ready` with it, at once or, on the Android
    // road without the development folder, when the expansion-file service completes.
    static void findExternalRoot(const Device& device, platform::ExpansionFileService* expansionFiles,
                                 std::function<void(const std::string& root)> ready);
    // The desktop rule: the program folder with a last component "bin" dropped, then "assets_external/".
    static std::string desktopExternalRoot(const std::string& programFolder);
    // The application-folder entries of the start-up queue for the current language, in order.
    static std::vector<std::string> startupQueue(const std::string& appFolder);
    // Why the application folder cannot be used, or nullopt when it can.
    static std::optional<std::string> applicationFolderProblem(const std::string& appFolder);

private:
    void setUp(const std::string& externalRoot);

    platform::Application& app_;
    platform::Renderer renderer_;
    Root::ControllerFactory controllers_;
    platform::ExpansionFileService* expansionFiles_;
    std::shared_ptr<Root> root_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
