#pragma once
// Turns a symbol of a loaded animation library into the display tree the game works
// with: the symbol's first frame flattened into a container, nested movies put on a
// clock, and layers rewritten by the markers in their names (text fields and buttons
// set up from config/ui.xml, per-language pictures, endless particle emitters, clip
// rectangles and pixel masks). A layer that cannot be converted is logged and left
// as it is; the parse goes on.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "platform/anim/AnimationClock.h"
#include "platform/display/DisplayObjectContainer.h"

namespace platform {
class AssetStore;
namespace anim {
class Library;
class Movie;
}  // namespace anim
}  // namespace platform

class TextFieldQB;

class LibraryParser {
public:
    LibraryParser();  // throws: the parser is static

    // Searched first for the texture of a particle layer; the controller sets it to the
    // interface library once the in-game interface is built from it.
    static inline std::shared_ptr<platform::anim::Library> stuffLibrary;
    // Trace lines for every step of a parse; changes nothing else.
    static inline bool FOR_DEBUG = false;
    // The application picture a particle layer falls back on.
    static inline const std::string PARTICLE_FALLBACK_TEXTURE = "par_mainmenu";

    // The application-folder asset store the parse reads from: the "ui" document, the
    // particle settings documents and the fallback particle picture "par_mainmenu".
    // Start-up installs it; without one, texts and buttons take their defaults and
    // particle layers stay empty placeholders.
    static void setApplicationAssets(std::shared_ptr<const platform::AssetStore> assets);
    static const std::shared_ptr<const platform::AssetStore>& applicationAssets();

    // Builds `movieName` ("" means "mc_graphics") of `library` into `container` (a new
    // one when null) and returns it. The container takes the symbol's name and a fresh
    // placement. An unknown symbol, or an image symbol, throws from the library before
    // anything is moved (std::invalid_argument).
    static std::shared_ptr<platform::DisplayObjectContainer> parseGraphicsMovie(
        const std::shared_ptr<platform::anim::Library>& library,
        std::shared_ptr<platform::DisplayObjectContainer> container,
        const std::shared_ptr<platform::AnimationClock>& clock, std::string movieName = "",
        bool allUntouchable = false);
    // parseGraphicsMovie for a screen that builds itself from `movieName`: a symbol that
    // cannot be built is logged in `owner`'s name ("<owner>: no <symbol>: <why>") and the
    // screen stays as it is. False then.
    static bool parseScreenSymbol(const std::shared_ptr<platform::anim::Library>& library,
                                  const std::shared_ptr<platform::DisplayObjectContainer>& screen,
                                  const std::shared_ptr<platform::AnimationClock>& clock, const std::string& movieName,
                                  const std::string& owner);
    // Converts a movie in place. `separateMovie`: the movie is a root of its own (put on
    // the clock, its name becomes the ui.xml section).
    static void parseMovie(const std::shared_ptr<platform::anim::Movie>& movie,
                           const std::shared_ptr<platform::AnimationClock>& clock, bool separateMovie = false);
    // The text field the parse made for the "txt_" layer `name` of `parent`; null when
    // there is none.
    static std::shared_ptr<TextFieldQB> getTextField(const platform::DisplayObjectContainer* parent,
                                                     const std::string& name);

    // The ui.xml section that texts and buttons are looked up in now (the last root parsed).
    static const std::string& sectionName();

private:
    static void parseToContainer(const std::shared_ptr<platform::anim::Movie>& movie,
                                 const std::shared_ptr<platform::DisplayObjectContainer>& container,
                                 const std::shared_ptr<platform::AnimationClock>& clock);
    static void convertButton(const std::shared_ptr<platform::anim::Movie>& movie);
    static void convertImage(const std::shared_ptr<platform::DisplayObject>& object, bool isAnimation,
                             const std::shared_ptr<platform::AnimationClock>& clock);
    // Whether the layer became an emitter (a failed one stays a placeholder and gets no mask).
    static bool convertParticle(const std::shared_ptr<platform::DisplayObjectContainer>& container,
                                const std::shared_ptr<platform::AnimationClock>& clock);
    static void findMaskForObject(const std::shared_ptr<platform::DisplayObject>& object);
    static void setPixelMask(const std::shared_ptr<platform::DisplayObject>& target,
                             const std::shared_ptr<platform::DisplayObject>& mask);
    static pugi::xml_node getXML(const std::string& section, const std::string& objectName);

    static inline bool touchable_ = true;
    static inline std::string section_ = "_";
    static inline std::shared_ptr<const platform::AssetStore> assets_;
};
