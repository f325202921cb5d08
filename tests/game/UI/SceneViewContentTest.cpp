// The demo content: every scene of the demo game script builds from its library with
// every item bound, and the hall's built view drawn headless.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "Core/InteractiveItem.h"
#include "SceneViewFixture.h"
#include "platform/app/Application.h"
#include "platform/render/Renderer.h"
#include "support/GoldenImage.h"
#include "support/GoldenWindow.h"

namespace {
// Checks the demo game's own scenes and art, where the base fixture loads a small test set. SetUp
// lets the base wire clocks and globals, then puts in the built game's config and makes the map
// again from it. demo() reads a scene library from disk, and buildFrom() joins one of its symbols
// with a scene of that map into a live view. The first test walks the items of five scenes and
// looks up their art; the second freezes the moving parts of one view and compares its picture
// with a stored one.
class SceneViewContentTest : public SceneViewFixture {
protected:
    void SetUp() override {
        SceneViewFixture::SetUp();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((std::string(QF_BUILD_DIR) + "/app/config/Config.xml").c_str()));
        // The map has to be made again after this call: the one from the base SetUp still holds
        // the test scenes, and sceneOf() looks nowhere else.
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        map = std::make_shared<GameMap>();
    }
    static std::shared_ptr<platform::anim::Library> demo(const std::string& name) {
        std::string error;
        auto lib = platform::anim::Library::loadNow(std::string(QF_BUILD_DIR) + "/assets_external/" + name + ".zip", 1,
                                                   error);
        // A soft check, because gtest's fatal ones need a void function; callers therefore assert
        // on the returned pointer before they use it.
        EXPECT_TRUE(lib) << error;
        return lib;
    }
    std::shared_ptr<SceneMovie> buildFrom(const std::shared_ptr<platform::anim::Library>& lib, const std::string& id,
                                          const std::string& symbol, std::shared_ptr<SceneMovie> opener = nullptr) {
        auto view = std::make_shared<SceneMovie>();
        view->setMovie(LibraryParser::parseGraphicsMovie(lib, nullptr, sceneClock, symbol));
        // Movie, scene and opener are in place before initialize() runs, as in the base fixture's
        // build(), which differs in taking its symbols from the shared test library.
        view->setScene(sceneOf(id));
        view->setBigBrother(std::move(opener));
        view->initialize();
        views.push_back(view);
        return view;
    }
};
}  // namespace

TEST_F(SceneViewContentTest, EveryDemoSceneBindsEveryItemToItsArt) {
    struct Case {
        const char* library;
        const char* scene;
        const char* symbol;
        const char* opener;
    };
    // The two ss_ scenes are opened from another scene of the same library, so they name an
    // opener; the others stand alone.
    const Case cases[] = {{"sc_hall", "sc_hall", "", nullptr},
                          {"sc_hall", "ss_drawer", "ss_drawer", "sc_hall"},
                          {"sc_library", "sc_library", "", nullptr},
                          {"sc_library", "ss_box", "ss_box", "sc_library"},
                          {"sc_tower", "sc_tower", "", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        auto lib = demo(c.library);
        ASSERT_TRUE(lib);
        // For ss_drawer this makes two views from one loaded library: sc_hall first, then
        // ss_drawer with sc_hall as its big brother.
        std::shared_ptr<SceneMovie> opener = c.opener ? buildFrom(lib, c.opener, "") : nullptr;
        auto v = buildFrom(lib, c.scene, c.symbol, opener);
        for (const auto& it : v->scene()->items) {
            // The amulet exists only in the inventory; the black layer has no instance name.
            if (it->id() == "amulet" || it->id() == "bg_black") continue;
            // An instance name may match several objects, so the matches are gathered in a list
            // and one is enough.
            ObjectList<SceneMovie::DisplayPtr> found;
            SceneMovie::getChildDisplayObject(v->movie().get(), it->instance, found);
            EXPECT_GT(found.count(), 0) << it->id() << " names no art";
            // Items of other kinds fail the cast and need nothing beyond their art.
            if (auto ii = std::dynamic_pointer_cast<InteractiveItem>(it)) {
                EXPECT_TRUE(ii->initialized) << it->id();
            }
        }
        // No clock is stepped in this test, so building the view must have been enough to start
        // these.
        for (const auto& a : v->backgoundAnimations) EXPECT_TRUE(a->movie()->isPlaying());
    }
}

TEST_F(SceneViewContentTest, GoldenOfTheHallsBuiltView) {
    qftest::GoldenWindow window;
    // Without a GL context the test is reported as skipped, not as failed.
    if (!window.open()) GTEST_SKIP() << "no GL context here";
    platform::Renderer& renderer = *window.renderer;
    ASSERT_TRUE(renderer.valid());
    auto lib = demo("sc_hall");
    ASSERT_TRUE(lib);
    auto v = buildFrom(lib, "sc_hall", "");
    // The safe's bars start on random frames: show the code's neighbour for a steady picture.
    for (int i = 0; i < 3; ++i)
        std::dynamic_pointer_cast<platform::anim::Movie>(
            v->getChildByName("safe")->asContainer()->getChildByName("i_codebar_" + std::to_string(i)))
            ->goToAndStop(i + 1);
    // The background animations play from the build on; stopped at 0 they cannot make the picture
    // differ between runs.
    for (const auto& a : v->backgoundAnimations) a->goToAndStop(0);
    auto image = renderer.renderToImage(*v->movie(), platform::Matrix{}, 1366, 768, 0.5f, 0x000000);
    EXPECT_TRUE(qftest::matchesGoldenFile(qftest::sourceDir() + "/game/UI/golden/hall_built.png", "hall_built", image));
}
