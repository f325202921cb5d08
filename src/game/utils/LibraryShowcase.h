#pragma once
// A showcase for a person to look at (`quenfell --demo-library`): the showcase library
// of the external asset folder parsed as a screen, with a configured text field, a
// button, a pixel mask and a clip mask, a localised picture and two particle emitters,
// in the language of --lang. Start-up's loading is done here the short way: the
// application folder's config, particles, fonts and locale document, then the fonts.
#include <memory>
#include <string>

#include "platform/anim/AnimationClock.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/input/StageDriver.h"
#include "platform/render/Renderer.h"

namespace platform::anim {
class Library;
}

class LibraryShowcase : public platform::StageDriver {
public:
    static inline const std::string LIBRARY_FILE = "showcase.zip";
    static inline const std::string ROOT_SYMBOL = "mc_showcase";

    explicit LibraryShowcase(platform::Application& app);
    ~LibraryShowcase() override;

    void onStart() override;
    void onRender() override;

private:
    void loadLibrary();
    void build(std::shared_ptr<platform::anim::Library> library);

    platform::Application& app_;
    platform::Renderer renderer_;
    std::shared_ptr<platform::AssetStore> assets_;
    std::shared_ptr<platform::anim::Library> library_;
    std::shared_ptr<platform::AnimationClock> clock_;
    std::shared_ptr<platform::DisplayObjectContainer> screen_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
