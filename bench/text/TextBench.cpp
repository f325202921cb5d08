// Text costs: laying out a wrapped paragraph, rebuilding a text field's glyphs,
// and translating ids in a table of locale-document size.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Core/Locale.h"
#include "platform/text/BitmapFont.h"
#include "platform/text/TextField.h"
#include "platform/text/TextLayout.h"

namespace {

// Built once and shared by the benchmarks, so that reading and parsing the descriptor stay out of
// their timings.
std::shared_ptr<platform::BitmapFont> bakedFont() {
    static std::shared_ptr<platform::BitmapFont> font = [] {
        // The benchmark sits in the build tree, beside the generated app folder.
        auto buildDir = std::filesystem::read_symlink("/proc/self/exe").parent_path();
        std::ifstream in(buildDir / "app/fonts/Candara36.xml");
        std::stringstream s;
        s << in.rdbuf();
        auto d = platform::BitmapFontDescriptor::parse(s.str());
        // A missing file gives an empty text and no descriptor. The built-in mini font then stands
        // in, so results from such a run are for other glyph measures.
        if (!d) d = platform::BitmapFont::createMiniFont()->descriptor();
        // A blank page is enough, as layout works from the descriptor's measures. It takes four
        // bytes a pixel, so 256 by 256 would need 262,144. The page is made before the descriptor
        // is moved into the font.
        auto page = platform::Texture::fromPixels(d->scaleW, d->scaleH,
                                                  std::vector<std::uint8_t>(std::size_t(d->scaleW * d->scaleH * 4)));
        return std::make_shared<platform::BitmapFont>(std::move(*d), std::vector<std::shared_ptr<platform::Texture>>{page});
    }();
    return font;
}

const char* const PARAGRAPH =
    "I came to Grandpa's house, but nobody opened the door. Only the cat met me. \n"
    "The chest is locked. Maybe the key is somewhere in the hall? Two halves make one amulet. "
    "Put them together, and the tower will open its doors to you.";

void BM_LayoutWrappedParagraph(benchmark::State& state) {
    auto font = bakedFont();
    platform::TextFormat f;
    f.size = 30;
    for (auto _ : state) benchmark::DoNotOptimize(platform::layoutText(*font, PARAGRAPH, 500, 300, f));
}
BENCHMARK(BM_LayoutWrappedParagraph);

// The paragraph is far too long for 300 by 80 at size 36, so the layout has to search for a
// smaller size.
void BM_LayoutAutoScale(benchmark::State& state) {
    auto font = bakedFont();
    platform::TextFormat f;
    f.size = 36;
    f.autoScale = true;
    for (auto _ : state) benchmark::DoNotOptimize(platform::layoutText(*font, PARAGRAPH, 300, 80, f));
}
BENCHMARK(BM_LayoutAutoScale);

void BM_TextFieldSetText(benchmark::State& state) {
    platform::FontRegistry::registerFont(bakedFont(), "Candara36");
    platform::TextField tf(500, 300, "", "Candara36", 30);
    int i = 0;
    // The two texts alternate, starting with the short one, so that no call sets the text already
    // there.
    for (auto _ : state) tf.setText(i++ % 2 ? PARAGRAPH : "Cat's paws found: 3 of 12");
}
BENCHMARK(BM_TextFieldSetText);

void BM_TranslateInAFullTable(benchmark::State& state) {
    std::string doc = "<data>";
    // Every tenth of the 1900 entries, 190 in all, carries a placeholder and a line mark, so the
    // average includes some texts with substitutions.
    for (int i = 0; i < 1900; ++i)
        doc += "<localeitem id=\"ID_" + std::to_string(i) + "\">Text number " + std::to_string(i) +
               (i % 10 == 0 ? " for %username%|next line" : "") + "</localeitem>";
    doc += "</data>";
    Locale::resetForTests();
    // The source holds its own copy of the document and does not depend on this function's
    // variable.
    Locale::setDocumentSource([doc] { return std::optional<std::string>(doc); });
    Locale::instance().load();
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(Locale::instance().getTranslation("ID_" + std::to_string(i++ % 1900)));
    // Takes the made-up table away from the shared Locale, so that later users do not find it.
    Locale::resetForTests();
}
BENCHMARK(BM_TranslateInAFullTable);

}  // namespace
