// A video picture on the GPU: each new picture of the stream replaces the uploaded one.
#include <gtest/gtest.h>

#include "platform/audio/AudioDevice.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/util/MainThread.h"
#include "platform/video/VideoPicture.h"
#include "platform/video/VideoStream.h"
#include "../render/GpuTestSupport.h"
#include "support/TestPaths.h"

namespace {
using namespace std::chrono_literals;

// Draws the same picture three times, before the stream has shown anything, after its first
// picture and after its third, and compares the centre pixel and the count of live GL textures.
// Pumping the main thread between draws moves the stream on. The count is taken before the first
// draw and may grow by one in total, so a texture made anew for later pictures would fail the
// test.
TEST(VideoPictureRenderTest, TheUploadedPictureFollowsTheStreamOnOneTexture) {
    QF_REQUIRE_GPU();
    platform::Renderer renderer;
    auto stream = std::make_shared<platform::VideoStream>();
    stream->play(qftest::binaryDir() + "/fixtures/video/clip.flv");
    ASSERT_NE(stream->texture(), nullptr);
    platform::VideoPicture picture(stream, 32, 24);
    EXPECT_FLOAT_EQ(picture.width(), 32);

    // Before the first picture nothing shows: the texture has no pixels yet.
    const long texturesBefore = platform::gl::liveTextureCount();
    auto image = renderer.renderToImage(picture, platform::Matrix{}, 32, 24);
    // The blue byte of the centre pixel, at (12 * 32 + 16) * 4 + 2 = 1602. Blue is the clip's
    // strongest channel, so 0 means that nothing was drawn.
    EXPECT_EQ(image.rgba[(12 * 32 + 16) * 4 + 2], 0);
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return stream->picturesShown() >= 1; }, 3000ms));
    image = renderer.renderToImage(picture, platform::Matrix{}, 32, 24);
    const std::uint8_t* p = &image.rgba[(12 * 32 + 16) * 4];
    EXPECT_NEAR(p[0], 0x33, 8);
    EXPECT_NEAR(p[1], 0x66, 8);
    EXPECT_NEAR(p[2], 0xcc, 8);
    EXPECT_EQ(platform::gl::liveTextureCount(), texturesBefore + 1) << "the first draw uploaded it once";
    ASSERT_TRUE(platform::MainThread::pumpUntil([&] { return stream->picturesShown() >= 3; }, 3000ms));
    renderer.renderToImage(picture, platform::Matrix{}, 32, 24);
    EXPECT_EQ(platform::gl::liveTextureCount(), texturesBefore + 1) << "later pictures go into the same texture";
    stream->close();
    platform::AudioDevice::shutdown();
}

}  // namespace
