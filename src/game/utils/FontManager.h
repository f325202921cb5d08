#pragma once
// The interface language, picked once from the system's preferred languages, and
// the bitmap fonts every text is drawn in: one font library per font folder, one
// descriptor per font asset, registered under the keys text fields ask for.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace pugi {
class xml_document;
}
namespace platform {
class AssetStore;
}

class FontManager {
public:
    // The page textures of a loaded font library, by font asset name (null when absent).
    using PageSource = std::function<std::shared_ptr<platform::Texture>(const std::string& asset)>;
    // Loads the font library at a path of the application folder and calls back with its
    // pages; a library that cannot be loaded never calls back.
    using LibraryLoader = std::function<void(const std::string& path, std::function<void(PageSource)> loaded)>;
    // A font descriptor from the start-up asset store, by font asset name (null when absent).
    using DescriptorSource = std::function<std::shared_ptr<pugi::xml_document>(const std::string& asset)>;

    struct LanguagePick {
        std::string language;
        std::string fontDir;
    };

    // Sets Constants::LANGUAGE and Constants::FONT_DIR from e.g. {"de-DE", "en-US"}.
    static void defineLocale(const std::vector<std::string>& systemLanguages);
    // The rule of defineLocale without touching the settings: the first system language
    // that contains a supported code decides; nullopt when none does.
    static std::optional<LanguagePick> pickLanguage(const std::vector<std::string>& systemLanguages);

    static void loadFontTextures(std::function<void()> callback);
    static void registerFonts();

    static void setLibraryLoader(LibraryLoader loader);
    static void setDescriptorSource(DescriptorSource source);
    // The pages registerFonts builds from (set by loadFontTextures once the library is in).
    static void setPageSource(PageSource pages);

    // The usual sources: libraries loaded from the application folder (`appFolder` ends
    // with a separator), descriptors served by the start-up asset store. `failed` hears of
    // a library that cannot be loaded, with its file and the reason.
    static LibraryLoader libraryLoaderFor(
        std::string appFolder, std::function<void(const std::string& file, const std::string& reason)> failed = nullptr);
    static DescriptorSource descriptorSourceFor(const platform::AssetStore& store);

    FontManager() = delete;
};
