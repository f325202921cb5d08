/*
 * Builds PNG files byte by byte, with correct checksums, so that each malformed picture is wrong
 * only in the way its case intends. The first test puts them in one folder with good files and
 * loads it through an AssetStore, checking the logged reason, the time and the memory, and that
 * the good files still arrive. The second calls decodeImage directly and compares the
 * premultiplied RGBA bytes for a grey picture with a transparent value and for an interlaced one.
 */
#include "platform/assets/ImageDecode.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "platform/assets/AssetStore.h"
#include "platform/render/Texture.h"
#include "support/ArchiveHelpers.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace fs = std::filesystem;
using namespace platform;

namespace {

// The bitwise form of the CRC that PNG uses: start from all ones, fold in each byte from its
// lowest bit, and complement at the end.
std::uint32_t crc32(const std::string& bytes) {
    std::uint32_t c = 0xffffffffu;
    for (unsigned char b : bytes) {
        c ^= b;
        // 0u - (c & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// PNG stores its integers with the most significant byte first, so 0x80000000 becomes 80 00 00 00.
std::string be32(std::uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// A chunk with a correct checksum, so that only what it says is at fault.
std::string chunk(const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum covers type and data but not the
    // length.
    return be32(std::uint32_t(data.size())) + type + data + be32(crc32(type + data));
}

const std::string SIGNATURE = "\x89PNG\r\n\x1a\n";

std::string ihdr(std::uint32_t w, std::uint32_t h) {
    // The length of 5 is spelled out because the literal holds zero bytes; without it the string
    // would end at the first of them.
    return chunk("IHDR", be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5));
}

// A tiny valid zlib stream of `rows` empty-filter rows of one RGBA pixel each, stored.
std::string oneColumnIdat(int rows) {
    std::string raw;
    // Five bytes a row: the filter byte 0, then one pixel 10 20 30 ff.
    for (int i = 0; i < rows; ++i) raw += std::string("\x00\x10\x20\x30\xff", 5);
    std::string z = "\x78\x01";
    z += '\x01';
    // The block length and its complement, low byte first: one row gives 05 00 fa ff. The field
    // has 16 bits, so more than 13107 rows (65535 bytes) would not fit into this single stored
    // block.
    z += char(raw.size() & 255), z += char(raw.size() >> 8);
    z += char(~raw.size() & 255), z += char((~raw.size() >> 8) & 255);
    z += raw;
    std::uint32_t a = 1, b = 0;
    // Adler-32 over the uncompressed bytes. The order matters: b adds the value of a that has just
    // been updated.
    for (unsigned char ch : raw) a = (a + ch) % 65521, b = (b + a) % 65521;
    z += be32((b << 16) | a);
    return chunk("IDAT", z);
}

// A high-water mark, in kilobytes on Linux, which does not fall when memory is freed. A difference
// of two readings therefore shows only growth beyond the earlier peak.
long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

TEST(ImageDecode, HostilePicturesAreRefusedFromTheirFirstBytesWithinBoundedTimeAndMemory) {
    const std::string good = qftest::pngOf(64, 64, 0x204080ff);
    struct Case {
        const char* file;
        std::string bytes;
        const char* reason;
    } cases[] = {
        // Other formats a general decoder would read whatever the name, each claiming a huge picture.
        {"gif.png", std::string("GIF89a\xff\xff\xff\xff\x00\x00", 12), "not a PNG"},
        {"tga.png", std::string("\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xff\xff\xff\x20\x00", 18) + "xx",
         "not a PNG"},
        {"jpeg.png", std::string("\xff\xd8\xff\xc4\x00\x1f\x00", 7), "not a PNG"},
        {"claims-2gib.png", SIGNATURE + ihdr(16, 16) + be32(0x80000000u) + "IDAT" + std::string(64, 'x'),
         "cannot decode picture"},
        {"huge.png", SIGNATURE + ihdr(20000, 20000) + oneColumnIdat(1) + chunk("IEND", ""), "too large"},
        {"one-too-wide.png", SIGNATURE + ihdr(MAX_IMAGE_SIDE + 1, 1) + oneColumnIdat(1) + chunk("IEND", ""),
         "too large"},
        {"truncated.png", good.substr(0, good.size() / 2), "cannot decode picture"},
        {"empty-idat.png", SIGNATURE + ihdr(4, 4) + chunk("IDAT", "") + chunk("IEND", ""), "cannot decode picture"},
        {"empty.png", "", "not a PNG"},
    };
    fs::path dir = fs::path(qftest::binaryDir()) / "hostile_pictures";
    // The whole folder is enqueued, so pictures left by a run that stopped at a failed ASSERT
    // would be loaded as well.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const Case& c : cases) std::ofstream(dir / c.file, std::ios::binary) << c.bytes;
    std::ofstream(dir / "good.png", std::ios::binary) << good;
    // The largest side allowed still decodes.
    std::ofstream(dir / "tall.png", std::ios::binary)
        << SIGNATURE + ihdr(1, MAX_IMAGE_SIDE) + oneColumnIdat(int(MAX_IMAGE_SIDE)) + chunk("IEND", "");
    std::ofstream(dir / "Config.xml") << "<root/>";

    qftest::LogCapture log;
    // Read after the input has been built, so that only loading counts against the limit.
    const long rssBefore = peakRssKb();
    const auto t0 = std::chrono::steady_clock::now();
    AssetStore store;
    store.enqueue(dir.string());
    store.loadQueue(nullptr);
    ASSERT_TRUE(store.pumpUntilIdle(10));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(2));
    // The limit is 200 MiB. The 20000 x 20000 picture would fill 1.6 GB as RGBA, so it has to be
    // refused before its pixels are written out.
    EXPECT_LT(peakRssKb() - rssBefore, 200 * 1024);

    for (const Case& c : cases) {
        // The file name without its extension is the name the store uses, so gif.png is looked up
        // as "gif".
        std::string name = fs::path(c.file).stem().string();
        EXPECT_EQ(store.getTexture(name), nullptr) << c.file;
        bool logged = false;
        for (const std::string& line : log.lines)
            logged = logged || (line.find(c.file) != std::string::npos && line.find(c.reason) != std::string::npos);
        EXPECT_TRUE(logged) << c.file << " should be logged with \"" << c.reason << "\"";
    }
    // Everything else of the folder arrives.
    ASSERT_NE(store.getTexture("good"), nullptr);
    EXPECT_EQ(store.getTexture("good")->pixelWidth(), 64);
    ASSERT_NE(store.getTexture("tall"), nullptr);
    // The tall picture sits exactly on the limit, which shows that the bound is inclusive;
    // one-too-wide.png goes one pixel past it.
    EXPECT_EQ(store.getTexture("tall")->pixelHeight(), int(MAX_IMAGE_SIDE));
    EXPECT_NE(store.getXml("Config"), nullptr);
    fs::remove_all(dir);
}

TEST(ImageDecode, TransparencyBecomesAlphaAndIsPremultipliedWhateverTheLayout) {
    // A grey picture with a transparent grey value, and an interlaced copy of a colour one.
    std::string grey = SIGNATURE + chunk("IHDR", be32(2) + be32(1) + std::string("\x08\x00\x00\x00\x00", 5)) +
                       chunk("tRNS", std::string("\x00\x80", 2));
    {
        // One row: the filter byte 0, then the grey values 0x80, which tRNS names as transparent,
        // and 0x40.
        std::string raw("\x00\x80\x40", 3);
        // A stored block again, here with the high bytes of the length and its complement fixed at
        // 0 and ff, which holds only while raw is shorter than 256 bytes.
        std::string z = std::string("\x78\x01\x01", 3) + char(raw.size()) + '\0' + char(~raw.size() & 255) + '\xff' + raw;
        std::uint32_t a = 1, b = 0;
        for (unsigned char ch : raw) a = (a + ch) % 65521, b = (b + a) % 65521;
        grey += chunk("IDAT", z + be32((b << 16) | a)) + chunk("IEND", "");
    }
    DecodedImage image;
    std::string error;
    ASSERT_TRUE(decodeImage(reinterpret_cast<const std::uint8_t*>(grey.data()), grey.size(), image, error)) << error;
    ASSERT_EQ(image.rgba.size(), 8u);
    EXPECT_EQ(image.rgba[3], 0);  // the transparent value
    // Premultiplying by an alpha of 0 clears the colour too, so the original 0x80 must not remain
    // here.
    EXPECT_EQ(image.rgba[0], 0);
    EXPECT_EQ(image.rgba[4], 0x40);
    EXPECT_EQ(image.rgba[7], 255);

    // Adam7 with a 1x2 picture: row 0 comes in pass 1, row 1 in pass 7 (filter byte + one pixel each).
    std::string raw = std::string("\x00\x10\x20\x30\x80", 5) + std::string("\x00\xff\x00\x00\x40", 5);
    std::string z = std::string("\x78\x01\x01", 3) + char(raw.size()) + '\0' + char(~raw.size() & 255) + '\xff' + raw;
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) a = (a + ch) % 65521, b = (b + a) % 65521;
    // The last byte of the header data is 1, which selects Adam7; in the grey picture it is 0.
    std::string interlaced = SIGNATURE + chunk("IHDR", be32(1) + be32(2) + std::string("\x08\x06\x00\x00\x01", 5)) +
                             chunk("IDAT", z + be32((b << 16) | a)) + chunk("IEND", "");
    ASSERT_TRUE(decodeImage(reinterpret_cast<const std::uint8_t*>(interlaced.data()), interlaced.size(), image, error))
        << error;
    // The image still held 8 bytes from the first decode, so this also shows that a second decode
    // replaces the pixels and does not append to them.
    ASSERT_EQ(image.rgba.size(), 8u);
    // First pixel with alpha 0x80: 0x10, 0x20 and 0x30 are halved to 0x08, 0x10 and 0x18. Second
    // pixel: 0xff at alpha 0x40 gives 0x40. Comparing as int makes a failure print numbers instead
    // of characters.
    EXPECT_EQ((std::vector<int>(image.rgba.begin(), image.rgba.end())),
              (std::vector<int>{0x08, 0x10, 0x18, 0x80, 0x40, 0, 0, 0x40}));
}
