// The demo fonts as the game loads them: the language's library and descriptors
// through the asset store, registered by FontManager, drawing every text of the
// language's locale document without a missing glyph.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>

#include "Constants.h"
#include "TextFieldQB.h"
#include "platform/assets/AssetStore.h"
#include "platform/text/BitmapFont.h"
#include "platform/util/MainThread.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"
#include "utils/FontManager.h"

namespace fs = std::filesystem;

TEST(FontManagerContent, EveryLanguageDrawsItsTextsInItsRegisteredFonts) {
    const std::string app = std::string(QF_BUILD_DIR) + "/app/";
    const std::string savedLanguage = Constants::LANGUAGE, savedDir = Constants::FONT_DIR;
    for (const char* system : {"en-GB", "ru-RU", "de-AT", "ko-KR"}) {
        // defineLocale leaves these values alone when no code matches, so they go back to the
        // defaults for each system language; otherwise the previous pass could show through.
        Constants::LANGUAGE = "en";
        Constants::FONT_DIR = "";
        FontManager::defineLocale({system});
        platform::AssetStore store;
        store.enqueue(app + "fonts");
        // FONT_DIR is set by defineLocale above, so this path can't be queued earlier. For Korean
        // it has a folder of its own, "ko/"; for the others it stays empty.
        store.enqueue(app + "locale/" + Constants::FONT_DIR + "fonts");
        store.loadQueue(nullptr);
        ASSERT_TRUE(store.pumpUntilIdle());
        FontManager::setDescriptorSource(FontManager::descriptorSourceFor(store));
        FontManager::setLibraryLoader(FontManager::libraryLoaderFor(app));

        qftest::LogCapture log;
        bool registered = false;
        FontManager::loadFontTextures([&] { registered = true; });
        // The callback may come later by way of the main thread's queue, so the queue is pumped
        // until the flag is set.
        ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return registered; })) << system;
        for (const auto& key : Constants::FONT_NAMES) {
            auto font = platform::FontRegistry::get(key);
            ASSERT_TRUE(font) << system << " " << key;
            ASSERT_TRUE(font->pageTexture(0)) << system << " " << key;
            // Glyph rectangles in a descriptor are measured on a page scaleW wide; a texture of
            // another width would cut out the wrong parts.
            EXPECT_EQ(font->pageTexture(0)->width(), font->descriptor().scaleW) << key;
        }
        EXPECT_EQ(log.count("FONTS:"), 0) << system;

        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((app + "locale/" + Constants::LANGUAGE + "/Locale.xml").c_str()));
        int texts = 0;
        for (const char* face : {"Candara", "Diary"}) {
            for (double size : {36.0, 26.0, 16.0, -1.0}) {
                const std::string font = TextFieldQB::getBestRegisteredFont(face, size);
                EXPECT_NE(font, "minifont");
                for (pugi::xml_node e : doc.document_element().children("localeitem")) {
                    // The field lasts for one pass of the loop. What counts is the log, searched
                    // for missing glyphs after all faces and sizes are through.
                    platform::TextField tf(400, 100, e.text().get(), font, float(size));
                    ++texts;
                }
            }
        }
        // Each locale item is counted 8 times, for 2 faces at 4 sizes, so passing takes at least
        // 63 items (63 * 8 = 504). An empty or misread document would otherwise pass unnoticed.
        EXPECT_GT(texts, 500);
        EXPECT_EQ(log.count("has no glyph"), 0) << system << ": " << (log.lines.empty() ? "" : log.lines.back());
        // The descriptor source was made from store, which is destroyed at the end of this pass,
        // so the static hooks are cleared first. The registry is emptied so that the next language
        // can't find these fonts.
        FontManager::setDescriptorSource(nullptr);
        FontManager::setLibraryLoader(nullptr);
        FontManager::setPageSource(nullptr);
        platform::FontRegistry::clear();
    }
    Constants::LANGUAGE = savedLanguage;
    Constants::FONT_DIR = savedDir;
}
