/*
 * Breaks text into lines and places each glyph in a field, with optional shrinking and growing.
 * layoutText decodes the text, has breakLines split it at a trial size, measures the lines, and
 * repeats at smaller sizes if auto-scale asks for it. Only then does it align the block and emit
 * rectangles. Breaking and measuring work in font units, at the font's native size; results are in
 * field units, which are font units times the scale.
 */
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "platform/text/Utf8.h"
#include "platform/util/Log.h"

namespace platform {

namespace {

// Stands for a side without limit, so that growing fields pass through the same comparisons as
// fixed ones.
constexpr float INF = std::numeric_limits<float>::infinity();
// Slack for rounding in sums of advances: a line of 100.005 still fits a width of 100.
constexpr float EPS = 0.01f;

// The no-break space counts too, so a line can break at it. Line feeds are not blanks here;
// breakLines handles them itself.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

struct Line {
    std::vector<char32_t> chars;
};

// Advance of a run of characters in font units, kerning included; trailing spaces
// are left out so that they never push an aligned line off its place.
float measure(const BitmapFont& font, const std::vector<char32_t>& chars, bool kerning) {
    float x = 0, end = 0;
    char32_t prev = 0;
    for (char32_t c : chars) {
        const BitmapGlyph* g = font.glyph(c);
        if (!g) continue;
        // Characters without a glyph leave prev alone, so kerning joins the neighbours on either
        // side. layoutText moves its pen by the same rule, and the two must agree or aligned lines
        // shift.
        if (kerning && prev) x += font.kerning(prev, c);
        x += g->xAdvance;
        // With advances 10, 12 and 5 for A, B and a space, "AB " measures 22, not 27. Leading
        // blanks do count.
        if (!isSpace(c)) end = x;
        prev = c;
    }
    return end;
}

// Fills each line as far as it goes. With every advance 10 and a limit of 50, "abc def" runs over
// at e; the line is cut at the space, d moves down, and the lines are "abc" and "def". The limit
// is in font units.
std::vector<Line> breakLines(const BitmapFont& font, const std::vector<char32_t>& text, float maxWidth,
                             bool kerning) {
    std::vector<Line> lines;
    // Empty text has no lines at all, whereas a single line feed gives two empty ones.
    if (text.empty()) return lines;
    lines.emplace_back();
    float x = 0;
    char32_t prev = 0;
    for (char32_t c : text) {
        // Dropped so that a carriage return with its line feed makes one break, not two.
        if (c == U'\r') continue;
        if (c == U'\n') {
            lines.emplace_back();
            x = 0;
            prev = 0;
            continue;
        }
        const BitmapGlyph* g = font.glyph(c);
        if (!g) {
            font.reportMissing(c);
            continue;
        }
        Line& line = lines.back();
        float kern = kerning && prev ? font.kerning(prev, c) : 0;
        // Counts the pixels where they reach beyond the advance: advance 8, offset 1 and width 9
        // need 10.
        float right = x + kern + std::max(g->xAdvance, g->xOffset + g->source.width);
        // Blanks never start a new line; they may hang over the edge, since measure ignores them
        // at the end. The check for an empty line lets a character wider than the field stand
        // alone without an empty line before it.
        if (!isSpace(c) && right > maxWidth + EPS && !line.chars.empty()) {
            // Break at the last space of the line; a word longer than the line breaks where it overflows.
            auto space = std::find_if(line.chars.rbegin(), line.chars.rend(), isSpace);
            Line next;
            bool onThisLine = false;
            if (space != line.chars.rend()) {
                auto cut = space.base();  // first character after the space
                auto keepEnd = cut - 1;
                while (keepEnd != line.chars.begin() && isSpace(*(keepEnd - 1))) --keepEnd;
                if (keepEnd == line.chars.begin()) {
                    // Only blanks before the word: drop them rather than leave an empty line.
                    line.chars.erase(line.chars.begin(), cut);
                    onThisLine = true;
                } else {
                    // What follows the last blank moves down, and the whole run of blanks before
                    // it is dropped.
                    next.chars.assign(cut, line.chars.end());
                    line.chars.erase(keepEnd, line.chars.end());
                }
            }
            if (onThisLine) {
                // Dropping the blanks moved the word left, so the character may fit now and has to
                // be tested again.
                x = measure(font, line.chars, kerning);
                prev = line.chars.empty() ? 0 : line.chars.back();
                kern = kerning && prev ? font.kerning(prev, c) : 0;
                right = x + kern + std::max(g->xAdvance, g->xOffset + g->source.width);
            }
            if (!onThisLine || (right > maxWidth + EPS && !line.chars.empty())) {
                lines.push_back(std::move(next));
                Line& fresh = lines.back();
                // The carried part lies after the last blank and so holds none, which makes its
                // measured width the true pen position.
                x = measure(font, fresh.chars, kerning);
                prev = fresh.chars.empty() ? 0 : fresh.chars.back();
                kern = kerning && prev ? font.kerning(prev, c) : 0;
            }
        }
        lines.back().chars.push_back(c);
        x += kern + g->xAdvance;
        prev = c;
    }
    return lines;
}

}  // namespace

// NaN and infinity fail the finite test, so they cannot slip through the comparisons.
bool isUsableTextSize(float size) { return std::isfinite(size) && size > 0 && size <= MAX_TEXT_SIZE; }

// The fallback is returned unchecked, so callers must pass a usable one.
float usableTextSize(float size, float fallback, std::string_view source) {
    if (isUsableTextSize(size)) return size;
    std::ostringstream value;
    value << size;
    std::ostringstream kept;
    kept << fallback;
    Log::write(std::string(source) + ": text size " + value.str() + " is not usable (finite, above 0, at most " +
               std::to_string(int(MAX_TEXT_SIZE)) + "); " + kept.str() + " is used instead");
    return fallback;
}

TextLayout layoutText(const BitmapFont& font, std::string_view text, float width, float height,
                      const TextFormat& format) {
    TextLayout out;
    const bool growX = format.autoSize == AutoSize::Horizontal || format.autoSize == AutoSize::BothDirections;
    const bool growY = format.autoSize == AutoSize::Vertical || format.autoSize == AutoSize::BothDirections;
    const float wrapWidth = growX ? INF : width;
    const float maxHeight = growY ? INF : height;
    const float nativeSize = font.size() > 0 ? font.size() : 1;
    const std::vector<char32_t> chars = utf8::decode(text);

    // Negative and non-finite sizes mean the font's own. Zero is kept and gives a scale of 0.
    float size = format.size < 0 || !std::isfinite(format.size) ? nativeSize : format.size;
    float scale = 1;
    std::vector<Line> lines;
    std::vector<float> lineWidths;
    float blockW = 0, blockH = 0;
    // Lays the text out at one size and tells whether it fits. It overwrites size, scale, lines
    // and block sizes, so these describe the last size tried, fitting or not.
    auto layOutAt = [&](float at) {
        size = at;
        scale = size / nativeSize;
        // Converts the width to font units: 100 at scale 2 leaves 50. Scale 0 would divide by zero
        // and gets no limit.
        lines = breakLines(font, chars, scale > 0 ? wrapWidth / scale : INF, format.kerning);
        lineWidths.clear();
        blockW = 0;
        for (const Line& l : lines) {
            lineWidths.push_back(measure(font, l.chars, format.kerning) * scale);
            blockW = std::max(blockW, lineWidths.back());
        }
        const auto n = float(lines.size());
        // Leading goes between lines only and is not scaled: three lines of 20 with leading 2 take
        // 64.
        blockH = n > 0 ? n * font.lineHeight() * scale + (n - 1) * format.leading : 0;
        return blockW <= wrapWidth + EPS && blockH <= maxHeight + EPS;
    };
    const float initial = size;
    if (!layOutAt(initial) && format.autoScale && initial > 1) {
        // The largest of size - 1, size - 2, ... that fits, and 1 when none does. Found by
        // bisection over the number of steps: one step at a time never ends for a huge size,
        // where a float minus 1 is the same float.
        auto shrunk = [&](double steps) { return float(std::max(1.0, double(initial) - steps)); };
        // Bisection relies on smaller sizes fitting whenever a larger one does. From 20, hi starts
        // at 19 and the first try is 10 steps, size 10.
        double lo = 1, hi = std::ceil(double(initial) - 1);  // shrunk(hi) is 1
        // The cap ends the search even for sizes so large that adding 1 to a double changes
        // nothing.
        for (int i = 0; i < 256 && lo < hi; ++i) {
            double mid = std::floor(lo + (hi - lo) / 2);
            if (layOutAt(shrunk(mid))) hi = mid;
            else lo = mid + 1;
        }
        // The last try may have failed. If 13 is the largest fit below 20, the search ends on a
        // try at 14, and the lines must be laid out again at 13.
        if (size != shrunk(hi)) layOutAt(shrunk(hi));
    }

    out.size = size;
    out.lineCount = int(lines.size());
    out.width = growX ? blockW : width;
    out.height = growY ? blockH : height;
    if (lines.empty()) return out;

    float top = 0;
    // Rounds to a whole unit: a block of 33 in a height of 50 starts at 9. A block taller than the
    // field gets a negative top and overflows evenly.
    if (format.vAlign == VAlign::Center) top = std::round((out.height - blockH) / 2);
    else if (format.vAlign == VAlign::Bottom) top = out.height - blockH;

    float boundsLeft = INF;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        float left = 0;
        if (format.hAlign == HAlign::Center) left = std::round((out.width - lineWidths[i]) / 2);
        else if (format.hAlign == HAlign::Right) left = out.width - lineWidths[i];
        // The leftmost start belongs to the widest line: widths 80 and 60 centred in 100 start at
        // 10 and 20, so bounds from 10, 80 wide, cover both.
        boundsLeft = std::min(boundsLeft, left);
        const float lineTop = top + float(i) * (font.lineHeight() * scale + format.leading);
        float pen = 0;
        char32_t prev = 0;
        for (char32_t c : lines[i].chars) {
            const BitmapGlyph* g = font.glyph(c);
            if (!g) continue;
            if (format.kerning && prev) pen += font.kerning(prev, c);
            // A glyph without pixels is not placed but still moves the pen.
            if (g->source.width > 0 && g->source.height > 0) {
                out.glyphs.push_back(PlacedGlyph{
                    c, g->page,
                    Rect{left + (pen + g->xOffset) * scale, lineTop + g->yOffset * scale, g->source.width * scale,
                         g->source.height * scale}});
            }
            pen += g->xAdvance;
            prev = c;
        }
    }
    out.textBounds = Rect{boundsLeft, top, blockW, blockH};
    return out;
}

}  // namespace platform
