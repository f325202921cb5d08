// The demo content has a sound for every name the game asks for, and the intro video.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>

#include "Core/Consts.h"
#include "Core/ConstsSoundFx.h"
#include "platform/assets/AssetStore.h"
#include "platform/audio/PcmSound.h"
#include "platform/video/VideoDecoder.h"

namespace {

// The trailing slash matters: the tests append "sound/" and "video/" straight to this folder path.
const std::string assets = std::string(QF_BUILD_DIR) + "/assets_external/";

TEST(DemoMediaTest, EverySoundTheGameNamesIsThereAndDecodes) {
    std::vector<std::string> files = {
        "music/" + Consts::instance().MUSIC_MAIN, "music/ch1_theme.mp3", "music/sc_hall_ambience.mp3",
        "fx/" + ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_0, "fx/" + ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_1,
        "fx/" + ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_2, "fx/" + ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_3,
        "fx/" + ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_4, "fx/" + ConstsSoundFx::SOUNDFX_GEN_HINT_USED_TEXTUAL,
        "fx/" + ConstsSoundFx::SOUNDFX_GEN_VOLUME_MONITOR, "fx/ui_click.mp3", "fx/ui_close.mp3"};
    // The voice lines of the intro subtitles.
    pugi::xml_document init;
    // Checked before the walk below, because an unread document would have no nodes and would just
    // yield no voice lines.
    ASSERT_TRUE(init.load_file((std::string(QF_BUILD_DIR) + "/app/config/Init.xml").c_str()));
    int voices = 0;
    for (auto set : init.child("data").child("videosubtitles").children("subtitleset"))
        for (auto line : set.children("subtitle"))
            if (std::string vo = line.attribute("vo").value(); !vo.empty()) {
                // Only non-empty vo values become paths, so a subtitle without a voice adds no
                // file to look for.
                files.push_back("voice/" + vo);
                ++voices;
            }
    // pugixml gives an empty range for a missing element, so a renamed tag would silently skip the
    // voice files. This count turns that into a failure.
    EXPECT_EQ(voices, 2);
    for (const std::string& f : files) {
        // Puts the file name into any failure reported below, since the checks themselves don't
        // mention it.
        SCOPED_TRACE(f);
        platform::AssetStore::Bytes bytes;
        std::string error;
        ASSERT_TRUE(platform::AssetStore::readFile(assets + "sound/" + f, bytes, error)) << error;
        auto sound = platform::PcmSound::decode(bytes.data(), bytes.size(), error);
        ASSERT_NE(sound, nullptr) << error;
        // A sound that decodes to nothing or to a mere blip fails here, as the length has to be
        // above 50 ms.
        EXPECT_GT(sound->lengthMs(), 50);
    }
}

TEST(DemoMediaTest, TheIntroIsAStageSizedVideoWithSoundLongEnoughForItsSubtitles) {
    platform::VideoDecoder d;
    std::string error;
    ASSERT_TRUE(d.open(assets + "video/intro.flv", error)) << error;
    EXPECT_EQ(d.width(), 1366);
    EXPECT_EQ(d.height(), 768);
    EXPECT_TRUE(d.hasSound());
    EXPECT_GE(d.duration(), 8.5);
}

}  // namespace
