/*
 * Checks a rendered picture against a stored PNG pixel by pixel, or replaces the PNG when the
 * environment asks for it. `matchesGoldenFile` stops early when the golden can't be read or
 * differs in size; otherwise it counts differing pixels while it fills a diff picture, and writes
 * both leftovers only if too many differ. `shrunk` and `pixelAt` work on the same RGBA layout,
 * four bytes a pixel, row by row.
 */
#include "support/GoldenImage.h"

#include <algorithm>
#include <cstdlib>

#include "support/PngFile.h"
#include "support/TestPaths.h"

namespace qftest {

// There is no range check: x and y must lie inside the picture.
Px pixelAt(const platform::PixelImage& image, int x, int y) {
    const auto* p = &image.rgba[(std::size_t(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

platform::PixelImage shrunk(const platform::PixelImage& image, int width, int height) {
    platform::PixelImage out{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 4, 0)};
    if (image.width <= 0 || image.height <= 0) return out;
    for (int y = 0; y < height; ++y) {
        // Edges come from integer division, so boxes meet without gaps: 5 rows into 2 give 0-1 and
        // 2-4. When enlarging, the `max` keeps each box at least one pixel wide, so n is never 0.
        const int y0 = y * image.height / height, y1 = std::max(y0 + 1, (y + 1) * image.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * image.width / width, x1 = std::max(x0 + 1, (x + 1) * image.width / width);
            long sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx)
                    for (int k = 0; k < 4; ++k) sum[k] += image.rgba[(std::size_t(sy) * image.width + sx) * 4 + k];
            const long n = long(x1 - x0) * (y1 - y0);
            // Half of n is added to round to nearest: a sum of 7 over 4 pixels gives 2, not 1.
            for (int k = 0; k < 4; ++k)
                out.rgba[(std::size_t(y) * width + x) * 4 + k] = std::uint8_t((sum[k] + n / 2) / n);
        }
    }
    return out;
}

::testing::AssertionResult matchesGoldenFile(const std::string& golden, const std::string& name,
                                             const platform::PixelImage& image, int tolerance, long strayPixels) {
    const char* update = std::getenv("QF_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        if (!platform::Application::writePng(golden, image))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> px;
    std::string actual = binaryDir() + "/" + name + ".actual.png";
    if (!readPngFile(golden, w, h, px)) {
        platform::Application::writePng(actual, image);
        return ::testing::AssertionFailure() << "no golden " << golden << " (QF_UPDATE_GOLDENS=1 makes it; output in "
                                             << actual << ")";
    }
    if (w != image.width || h != image.height) {
        platform::Application::writePng(actual, image);
        return ::testing::AssertionFailure() << name << ": size " << image.width << "x" << image.height
                                             << " but the golden is " << w << "x" << h;
    }
    platform::PixelImage diff{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 0)};
    long bad = 0;
    int worst = 0, firstX = -1, firstY = -1;
    for (int i = 0; i < w * h; ++i) {
        int d = 0;
        // The largest channel difference decides, alpha included; at a tolerance of 2, a
        // difference of 2 passes and 3 counts.
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(int(px[i * 4 + k]) - int(image.rgba[std::size_t(i) * 4 + k])));
        // Opaque black by default, so the differing pixels, set to red below, stand out.
        diff.rgba[std::size_t(i) * 4 + 3] = 255;
        if (d > tolerance) {
            if (!bad) firstX = i % w, firstY = i / w;
            ++bad;
            diff.rgba[std::size_t(i) * 4] = 255;
        }
        worst = std::max(worst, d);
    }
    if (bad <= strayPixels) return ::testing::AssertionSuccess();
    platform::Application::writePng(actual, image);
    platform::Application::writePng(binaryDir() + "/" + name + ".diff.png", diff);
    return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ by more than " << tolerance
                                         << " (" << strayPixels << " may; worst " << worst << ", first at " << firstX << "," << firstY
                                         << "); see " << actual;
}

}  // namespace qftest
