// Pictures loaded in the background reach the GPU on the loading thread, for the window
// that will draw them, and draw as pictures uploaded at their first draw do.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "GpuTestSupport.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Image.h"
#include "platform/render/Gl.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureUploader.h"
#include "platform/util/MainThread.h"
#include "support/ArchiveHelpers.h"
#include "support/LibraryFixtures.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Has textures copied to the GPU ahead of their first draw, mostly on the background worker, and
// then checks ids, remaining CPU pixels, live texture counts and drawn pictures on the main
// thread. A window is named by its drawing context pointer, which the uploader uses to find the
// loading context lent for it. A texture that went up has a nonzero GPU id and no pixels left; one
// that did not keeps its pixels until a draw uploads it. Tests therefore look at ids and pixels
// before they draw. Jobs write their results into locals of the test, so the worker must be idle
// before those are read.
class TextureUploaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        QF_REQUIRE_GPU();
        // Read once and kept, because the same call gives another window's context while a second
        // Application is open.
        drawing = TextureUploader::currentDrawingContext();
        ASSERT_TRUE(TextureUploader::available(drawing)) << "the test window lends no loading context";
        renderer = std::make_unique<Renderer>();
    }

    static std::shared_ptr<anim::Library> loadInBackground(const std::string& fixture) {
        std::shared_ptr<anim::Library> loaded;
        bool done = false;
        // Both callbacks set done, so a failed load ends the wait too and comes back as null,
        // which the callers assert against.
        anim::Library::load(
            qftest::libraryFixture(fixture), 1, [&](std::shared_ptr<anim::Library> l) { loaded = l, done = true; },
            [&](const std::string&) { done = true; });
        EXPECT_TRUE(MainThread::pumpUntil([&] { return done; }));
        return loaded;
    }
    // As a background job does it.
    static int uploadFromWorker(void* context, std::vector<std::shared_ptr<Texture>> textures) {
        // Stays -1 if the job never ran, which keeps that apart from an upload that ran and copied
        // nothing.
        int uploaded = -1;
        BackgroundWorker::shared().run([&] { uploaded = TextureUploader::upload(context, textures); });
        // The job uses the arguments and the result by reference, so this frame must not be left
        // before it has finished.
        BackgroundWorker::shared().waitIdle();
        return uploaded;
    }
    // Drawing has a side effect: a texture not yet on the GPU is uploaded by it. Checks on a
    // texture that should still be waiting must come before this call.
    PixelImage picture(const std::shared_ptr<Texture>& t) {
        return renderer->renderToImage(*std::make_shared<Image>(t), Matrix{}, int(t->width()), int(t->height()), 1,
                                       0x000000, false);
    }
    // Makes an opaque root texture of one colour, four bytes to a pixel, that has CPU pixels and
    // no GPU copy yet. A 2 by 2 picture takes 16 bytes.
    static std::shared_ptr<Texture> solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
        for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
        return Texture::fromPixels(w, h, std::move(px));
    }

    void* drawing = nullptr;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace

TEST_F(TextureUploaderTest, ALibraryLoadedInTheBackgroundArrivesWithItsAtlasOnTheGpuAndDrawsAsAFirstDrawUploadDoes) {
    const long gpuBefore = gl::liveTextureCount();
    auto loaded = loadInBackground("basic");
    ASSERT_TRUE(loaded);
    // A symbol's texture is a region of the atlas. The GPU id and the pixels are looked up on the
    // root, which the regions share.
    Texture* atlas = loaded->getImageTexture("red_box")->root();
    EXPECT_NE(atlas->gpuId(), 0u) << "on the GPU before any draw";
    EXPECT_TRUE(atlas->pixels().empty()) << "the CPU copy is not kept";
    // One more texture, however many symbols the library has, since they share the atlas.
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore + 1);

    // The same library read on this thread keeps its pixels until its first draw.
    auto lazy = qftest::loadLibraryFixture("basic");
    ASSERT_TRUE(lazy);
    EXPECT_EQ(lazy->getImageTexture("red_box")->root()->gpuId(), 0u);
    // Noted before the draws, so an upload repeated under a new id would show at the end.
    const std::uint32_t id = atlas->gpuId();
    for (const std::string symbol : {"red_box", "blue_ball", "sign"}) {
        PixelImage early = picture(loaded->getImageTexture(symbol));
        PixelImage late = picture(lazy->getImageTexture(symbol));
        // Two empty pictures would compare as equal, so the size is checked first.
        ASSERT_GT(early.width, 0) << symbol;
        EXPECT_EQ(early.rgba, late.rgba) << symbol;
    }
    EXPECT_EQ(atlas->gpuId(), id) << "drawing did not upload it again";
}

TEST_F(TextureUploaderTest, AStoreToldToUploadHandsOutPicturesOnTheGpuAndAnotherKeepsThePixels) {
    qftest::TempDir dir("texture_uploader_store");
    const std::string file = (dir.path() / "splash1.png").string();
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before a store reads it.
    std::ofstream(file, std::ios::binary) << qftest::pngOf(3, 2, 0x10C04080);
    AssetStore uploading, plain;
    uploading.setGpuUpload(true);
    for (AssetStore* store : {&uploading, &plain}) {
        store->enqueue(file);
        store->loadQueue([](double) {});
        ASSERT_TRUE(store->pumpUntilIdle());
    }
    // The texture's key is the file name without its folder and extension.
    auto up = uploading.getTexture("splash1"), kept = plain.getTexture("splash1");
    ASSERT_TRUE(up && kept);
    EXPECT_NE(up->gpuId(), 0u);
    EXPECT_TRUE(up->pixels().empty());
    EXPECT_EQ(kept->gpuId(), 0u);
    // Three by two pixels at four bytes each, 24 bytes in all.
    EXPECT_EQ(kept->pixels().size(), 3u * 2 * 4);
    // Stands last because drawing the kept texture uploads it, after which the checks on its id
    // and pixels would no longer hold.
    EXPECT_EQ(picture(up).rgba, picture(kept).rgba);
}

TEST_F(TextureUploaderTest, OnlyRootsWithPixelsAndNoGpuCopyGoUpEachOnce) {
    auto atlas = solid(8, 4, 255, 0, 0);
    // Both halves lead to the same root, so passing the two of them must cost one upload, not two.
    auto left = Texture::fromRegion(atlas, Rect{0, 0, 4, 4});
    auto right = Texture::fromRegion(atlas, Rect{4, 0, 4, 4});
    auto drawn = solid(2, 2, 0, 255, 0);
    picture(drawn);  // uploaded at its first draw
    auto empty = Texture::fromPixels(16, 16, {});  // a render target's picture: nothing to copy
    const long gpuBefore = gl::liveTextureCount();
    // Left sends the atlas up and counts 1. Right finds the same root already there, drawn has its
    // copy from the draw above, empty has no pixels and the null entry is passed over, so the
    // total stays 1.
    EXPECT_EQ(uploadFromWorker(drawing, {left, right, drawn, empty, nullptr}), 1);
    EXPECT_EQ(gl::liveTextureCount(), gpuBefore + 1);
    EXPECT_NE(atlas->gpuId(), 0u);
    EXPECT_EQ(empty->gpuId(), 0u);
    EXPECT_EQ(uploadFromWorker(drawing, {atlas}), 0) << "already there";
    // Only the atlas as a whole went up, so the right half must draw from it too: pixel (2, 2)
    // here is (6, 2) in the atlas.
    PixelImage p = picture(right);
    EXPECT_EQ(qftest::pixelAt(p, 2, 2).r, 255);
    EXPECT_EQ(qftest::pixelAt(p, 2, 2).a, 255);
}

TEST_F(TextureUploaderTest, WithoutALoadingContextForTheWindowThePictureWaitsForItsFirstDraw) {
    // Only its address matters: a context pointer for which no window has lent anything.
    int otherWindow = 0;
    for (void* context : {static_cast<void*>(nullptr), static_cast<void*>(&otherWindow)}) {
        auto t = solid(4, 4, 0, 0, 255);
        EXPECT_EQ(uploadFromWorker(context, {t}), 0);
        EXPECT_EQ(t->gpuId(), 0u);
        EXPECT_EQ(t->pixels().size(), 4u * 4 * 4);
        // The refused upload loses nothing: the kept pixels go up with this draw, and the id
        // checked next is set by it.
        EXPECT_EQ(qftest::pixelAt(picture(t), 1, 1).b, 255);
        EXPECT_NE(t->gpuId(), 0u);
    }
    // One loading context per window; what is not lent cannot be taken back.
    EXPECT_FALSE(TextureUploader::attach(drawing, reinterpret_cast<SDL_Window*>(&otherWindow), &otherWindow));
    TextureUploader::detach(&otherWindow);
    // Neither the refused second attach nor the detach of an unknown context may disturb the
    // loading context this window lent.
    EXPECT_TRUE(TextureUploader::available(drawing));
}

TEST_F(TextureUploaderTest, EachWindowsLoadsGoUpForThatWindow) {
    // Another window opened beside the shared one lends its own context: a library loaded
    // while it is current draws there.
    AppOptions o;
    o.headless = true;
    o.windowWidth = 64;
    o.windowHeight = 48;
    {
        Application other(o);
        ASSERT_TRUE(other.open());
        // Has to come before the load below: without a lent context the pictures would wait on the
        // CPU for their first draw.
        other.lendLoadingContext();
        void* otherDrawing = TextureUploader::currentDrawingContext();
        ASSERT_NE(otherDrawing, drawing);
        EXPECT_TRUE(TextureUploader::available(otherDrawing));
        auto loaded = loadInBackground("basic");
        ASSERT_TRUE(loaded);
        EXPECT_NE(loaded->getImageTexture("red_box")->root()->gpuId(), 0u);
        // Made while the other window is current, since the fixture's renderer belongs to the
        // shared one. Being declared after the Application, it is also destroyed before that
        // window closes.
        Renderer there;
        PixelImage p = there.renderToImage(*std::make_shared<Image>(loaded->getImageTexture("red_box")), Matrix{},
                                           40, 30, 1, 0x000000, false);
        EXPECT_EQ(qftest::pixelAt(p, 20, 15).r, 255);
        EXPECT_EQ(qftest::pixelAt(p, 20, 15).g, 0);
        // Let go of here by hand; left to the end of the scope, the library would outlive the
        // renderer declared after it.
        loaded.reset();
    }
    // Goes back to the shared window now that the other has closed, before its loading context is
    // checked.
    ASSERT_TRUE(qftest::gpuApp());
    EXPECT_TRUE(TextureUploader::available(drawing)) << "the shared window keeps its own";
}

TEST_F(TextureUploaderTest, CopiedInStripsAPictureIsTheSameAsCopiedWhole) {
    // Rows of their own colour, so a strip out of place or short shows.
    const int w = 3, h = 7;
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    // Red rises from 0 to 180 and green falls from 200 to 50 down the seven rows, while blue runs
    // from 0 to 80 across, so every pixel is distinct and no value wraps in its byte.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(std::size_t(y) * w + x) * 4];
            p[0] = std::uint8_t(30 * y), p[1] = std::uint8_t(200 - 25 * y), p[2] = std::uint8_t(40 * x), p[3] = 255;
        }
    // The pixels are copied in, not moved, because each round below builds its texture from the
    // same bytes.
    auto whole = Texture::fromPixels(w, h, px);
    PixelImage expected = picture(whole);
    // With seven rows, strips of 2 go as 2+2+2+1, of 3 as 3+3+1 and of 6 as 6+1, so short last
    // strips are covered. Seven fits exactly and 100 is more than the picture has.
    for (int rows : {1, 2, 3, 6, 7, 100}) {
        auto strips = Texture::fromPixels(w, h, px);
        ASSERT_NE(TextureUploader::createGpuCopy(*strips, nullptr, rows), 0u) << rows;
        EXPECT_TRUE(strips->pixels().empty());
        EXPECT_EQ(picture(strips).rgba, expected.rgba) << rows << " rows at a time";
    }
}

TEST_F(TextureUploaderTest, OneBatchPutsUpWhatItIsGivenPieceByPiece) {
    auto a = solid(2, 2, 255, 0, 0), b = solid(3, 1, 0, 255, 0), c = solid(1, 1, 0, 0, 255);
    int first = -1, second = -1, again = -1;
    BackgroundWorker::shared().run([&] {
        // Built inside the job, so the loading context is taken on the worker thread that uses it
        // and given back there when the job ends.
        TextureUploader::Batch gpu(drawing);
        first = gpu.add({a});
        // Two of the three are new; a went up with the first call, so it does not count.
        second = gpu.add({b, c, a});
        again = gpu.add({c});
        gpu.finish();
    });
    BackgroundWorker::shared().waitIdle();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2) << "what is already up is not copied again";
    EXPECT_EQ(again, 0);
    for (const auto& [t, rgb] : {std::pair{a, 0xFF0000}, std::pair{b, 0x00FF00}, std::pair{c, 0x0000FF}}) {
        EXPECT_NE(t->gpuId(), 0u);
        auto p = qftest::pixelAt(picture(t), 0, 0);
        // Packs the channels back into one number, so a green of 255 becomes 0x00FF00 and can be
        // compared with the colour in the pair.
        EXPECT_EQ((p.r << 16) | (p.g << 8) | p.b, rgb);
    }
    // The context went back: the next batch, on this window's loading thread, gets it.
    EXPECT_EQ(uploadFromWorker(drawing, {solid(1, 1, 9, 9, 9)}), 1);
}

TEST_F(TextureUploaderTest, APictureLetGoOfOnTheLoadingThreadIsFreedByTheDrawingThreadAtItsNextFrame) {
    AppOptions o;
    o.headless = true;
    o.windowWidth = 32;
    o.windowHeight = 32;
    // Lets run() return after a single frame, which is all the pending textures should need to be
    // freed.
    o.frames = 1;
    std::uint32_t inBatch = 0, afterBatch = 0;
    long before = 0;
    {
        Application app(o);
        ASSERT_TRUE(app.open());
        app.lendLoadingContext();
        void* window = TextureUploader::currentDrawingContext();
        // Taken once the new window is open, so whatever opening it created is already in the
        // baseline.
        before = gl::liveTextureCount();
        BackgroundWorker::shared().run([&] {
            // Declared outside the inner block so that it outlives the batch and is let go of only
            // when the job returns.
            auto kept = solid(2, 2, 1, 2, 3);
            {
                // Dropped while the loading context is current: a load that fails after
                // its first atlases went up.
                auto dropped = solid(2, 2, 4, 5, 6);
                TextureUploader::Batch gpu(window);
                gpu.add({dropped, kept});
                gpu.finish();
                // Ids are copied out while the textures still exist, because the main thread asks
                // GL about them after both objects are gone.
                inBatch = dropped->gpuId();
            }
            // Dropped with no context current at all.
            afterBatch = kept->gpuId();
        });
        BackgroundWorker::shared().waitIdle();
        ASSERT_NE(inBatch, 0u);
        ASSERT_NE(afterBatch, 0u);
        EXPECT_EQ(gl::liveTextureCount(), before + 2) << "still on the GPU";
        // Letting go on the worker only queues the two textures. They count as live until the
        // drawing thread frees them.
        EXPECT_EQ(gl::pendingTextureCount(), 2);
        // Asks GL itself, not the counters. The names are valid here because the loading and
        // drawing contexts share their textures.
        EXPECT_TRUE(glIsTexture(inBatch) && glIsTexture(afterBatch));

        AppDelegate idle;
        EXPECT_EQ(app.run(idle), 0);
        EXPECT_EQ(gl::pendingTextureCount(), 0);
        EXPECT_EQ(gl::liveTextureCount(), before);
        EXPECT_FALSE(glIsTexture(inBatch) || glIsTexture(afterBatch)) << "freed, not merely forgotten";

        // One let go of after its window closed was freed with it: nothing is left to free.
        BackgroundWorker::shared().run([&] {
            auto t = solid(2, 2, 7, 8, 9);
            TextureUploader::Batch gpu(window);
            gpu.add({t});
            gpu.finish();
            afterBatch = t->gpuId();
            // The queued closure holds a copy of t, so the texture outlives the job and lasts
            // until the main thread's queue is drained.
            MainThread::post([t] {});  // the last hold, on the main thread after the close
        });
        BackgroundWorker::shared().waitIdle();
        // Unlike the first two, this texture still has a holder in the queue, so it is live and
        // not pending.
        EXPECT_EQ(gl::liveTextureCount(), before + 1);
    }
    EXPECT_EQ(gl::liveTextureCount(), before);
    // Runs the closure and drops the last hold after the window has closed. The texture must
    // neither be queued for freeing nor be taken off the live count a second time, which would
    // leave it below the baseline.
    MainThread::drain();
    EXPECT_EQ(gl::pendingTextureCount(), 0);
    EXPECT_EQ(gl::liveTextureCount(), before);
    ASSERT_TRUE(qftest::gpuApp());
    EXPECT_TRUE(TextureUploader::available(drawing));
}
