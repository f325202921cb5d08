/*
 * Picks the interface language and registers the bitmap fonts under the keys that texts ask for.
 * The locale has to be defined before loading, because the archive path depends on the font folder
 * and the choice of substitutes on the language. Loading stores the page source, registers the
 * fonts and then runs the callback. The loader and sources are shared file-level state, so the
 * loader and descriptor source must be set beforehand.
 */
#include "utils/FontManager.h"

#include <algorithm>

#include <pugixml.hpp>

#include "Constants.h"
#include "Tracer.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/text/BitmapFont.h"
#include "qx/QXUtils.h"
#include "qx/debug/Trace.h"

namespace {

FontManager::LibraryLoader g_loader;
FontManager::DescriptorSource g_descriptors;
FontManager::PageSource g_pages;         // the loaded library, kept while its fonts live
std::function<void()> g_pendingCallback;  // the load in flight

}  // namespace

std::optional<FontManager::LanguagePick> FontManager::pickLanguage(const std::vector<std::string>& systemLanguages) {
    // A plain substring test, in this order, on purpose: "en" wins inside any text that holds it.
    for (const std::string& system : systemLanguages) {
        // The system list is the outer loop, so the user's order of preference wins; the supported
        // order decides only between codes found in the same system string.
        for (const std::string& code : Constants::LANGUAGES_SUPPORTED) {
            if (system.find(code) == std::string::npos) continue;
            bool separate = std::find(Constants::FONT_SEPARATE_LOCALES.begin(), Constants::FONT_SEPARATE_LOCALES.end(),
                                      code) != Constants::FONT_SEPARATE_LOCALES.end();
            // A code "xx" listed as separate gives "xx/" and so the path "locale/xx/fonts.zip";
            // other codes give an empty folder, which leaves FONT_DIR unchanged.
            return LanguagePick{code, separate ? code + "/" : ""};
        }
    }
    return std::nullopt;
}

void FontManager::defineLocale(const std::vector<std::string>& systemLanguages) {
    auto pick = pickLanguage(systemLanguages);
    if (!pick) return;
    Constants::LANGUAGE = pick->language;
    if (!pick->fontDir.empty()) Constants::FONT_DIR = pick->fontDir;
}

void FontManager::loadFontTextures(std::function<void()> callback) {
    qx::debug::_trace("LOADING FONT TEXTURES", qx::QXUtils::timeStampStr());
    const std::string path = "locale/" + Constants::FONT_DIR + "fonts.zip";
    // Without a loader the callback is not run, just as when a library fails to load.
    if (!g_loader) {
        Tracer::show("FONTS: nothing can load the font library", path);
        return;
    }
    // Stored before the loader is called, since a loader may answer at once.
    g_pendingCallback = std::move(callback);
    g_loader(path, [](PageSource pages) {
        g_pages = std::move(pages);
        // Moved out and cleared before it runs, so a callback that starts another load does not
        // lose the new callback.
        auto done = std::move(g_pendingCallback);
        g_pendingCallback = nullptr;
        registerFonts();
        if (done) done();
    });
}

void FontManager::registerFonts() {
    qx::debug::_trace("REGISTERING FONTS", qx::QXUtils::timeStampStr());
    platform::FontRegistry::registerMiniFont();
    const bool korean = Constants::LANGUAGE == "ko";
    for (std::size_t i = 0; i < Constants::FONT_NAMES.size(); ++i) {
        const std::string& key = Constants::FONT_NAMES[i];
        // Substitutes match by index, so that list must be at least as long as FONT_NAMES. Only
        // the asset changes; the font is still registered under the usual key.
        const std::string& asset = korean ? Constants::FONT_NAMES_SUBSTITUTES[i] : key;
        // Removed first, so a font whose descriptor fails leaves its key unregistered instead of
        // serving the previous language's font.
        platform::FontRegistry::unregisterFont(key);
        auto doc = g_descriptors ? g_descriptors(asset) : nullptr;
        if (!doc) {
            Tracer::show("FONTS: no descriptor", asset, "for", key);
            continue;
        }
        std::string error;
        auto descriptor = platform::BitmapFontDescriptor::parse(*doc, &error, asset);
        if (!descriptor) {
            Tracer::show("FONTS: descriptor", asset, "cannot be read:", error);
            continue;
        }
        // A missing page does not skip the font as a missing descriptor does: it is registered
        // with a null page.
        auto page = g_pages ? g_pages(asset) : nullptr;
        if (!page) Tracer::show("FONTS: no page texture", asset, "in the font library; its texts stay invisible");
        auto font = std::make_shared<platform::BitmapFont>(std::move(*descriptor),
                                                           std::vector<std::shared_ptr<platform::Texture>>{page});
        platform::FontRegistry::registerFont(font, key);
        qx::debug::_trace("REGISTERED FONT", font->name(), key, "SUBSTITUTE:", asset);
    }
}

void FontManager::setLibraryLoader(LibraryLoader loader) { g_loader = std::move(loader); }
void FontManager::setDescriptorSource(DescriptorSource source) { g_descriptors = std::move(source); }
void FontManager::setPageSource(PageSource pages) { g_pages = std::move(pages); }

FontManager::LibraryLoader FontManager::libraryLoaderFor(
    std::string appFolder, std::function<void(const std::string& file, const std::string& reason)> failed) {
    return [appFolder = std::move(appFolder), failed](const std::string& path, std::function<void(PageSource)> loaded) {
        const std::string file = appFolder + path;
        platform::anim::Library::load(
            file, 1.0f,
            [loaded](std::shared_ptr<platform::anim::Library> library) {
                // The pages hold the library: it stays for as long as the fonts live on it.
                loaded([library](const std::string& asset) -> std::shared_ptr<platform::Texture> {
                    return library->isImageSymbol(asset) ? library->getImageTexture(asset) : nullptr;
                });
            },
            [file, failed](const std::string& reason) {
                Tracer::show("FONTS: font library", file, "not loaded:", reason);
                if (failed) failed(file, reason);
            });
    };
}

FontManager::DescriptorSource FontManager::descriptorSourceFor(const platform::AssetStore& store) {
    // The store is captured by reference and must outlive this source, which is called at each
    // registration.
    return [&store](const std::string& asset) { return store.getXml(asset); };
}
