/*
 * Sets up the shop and the global state it lives on: assets, fonts, texts, catalogue, global
 * variables and a player profile. The asset store is loaded once per suite, and the rest is put in
 * place for each test and undone afterwards. A test usually calls activate() to give the profile
 * its paws and bind() to put a parsed screen under a shop control. After that it works through
 * tap(), tapOn() and run(), with positions in the screen's own space.
 */
#pragma once
// The shop screen built from the demo interface library, with a catalogue of the demo's
// five articles (two of them hats), one active profile and the interface clock stepped
// by hand.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/EngineVars.h"
#include "Core/GlobalVariables.h"
#include "Core/Locale.h"
#include "Core/PlayerManager.h"
#include "Core/Shop.h"
#include "UI/UIShopControl.h"
#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/Stage.h"
#include "platform/input/TouchEvent.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/text/BitmapFont.h"
#include "utils/LibraryParser.h"
#include "game/InterfaceFixture.h"
#include "support/BuiltContent.h"
#include "support/TestText.h"
#include "support/Touches.h"

class ShopFixture : public InterfaceFixture {
protected:
    static void SetUpTestSuite() {
        // A static function of this name hides the base version, so the base one is called by
        // hand; it loads the interface library that bind() parses.
        InterfaceFixture::SetUpTestSuite();
        assets = std::make_shared<platform::AssetStore>();
        assets->enqueue(std::string(QF_BUILD_DIR) + "/app/config");
        assets->enqueue(std::string(QF_BUILD_DIR) + "/app/particles");
        // The progress callback is of no interest here; pumpUntilIdle() then keeps the main thread
        // going until the load is done, and a failure stops the suite.
        assets->loadQueue([](double) {});
        ASSERT_TRUE(assets->pumpUntilIdle());
    }
    static void TearDownTestSuite() {
        InterfaceFixture::TearDownTestSuite();
        assets.reset();
    }

    void SetUp() override {
        InterfaceFixture::SetUp();
        // An earlier test of the process (a controller's start-up) may have bound the shop.
        UIShopControl::instance()->resetForTests();
        // Fonts, assets and texts are in place before a test parses a screen, because bind() runs
        // after SetUp.
        qftest::useMiniFonts();
        LibraryParser::setApplicationAssets(assets);
        qftest::useLocaleDocument(
            "<data><localeitem id=\"HAT\">Hat</localeitem><localeitem id=\"HAT_DS\">A hat</localeitem>"
            "<localeitem id=\"EMPTY\"></localeitem></data>");
        // A fixed seed makes particle effects repeat from run to run; TearDown lifts it with
        // nullopt.
        platform::ParticleSystem::setDefaultRandomSeed(7);
        PlayerManager::instance().resetForTests();
        setCatalogue(CATALOGUE);
        // Four paws split the catalogue: the articles at 3 and 4 are within reach, those at 5, 5
        // and 6 are not.
        setGlobals("4");
        player = std::make_shared<Player>();
        // The profile is known to the manager from here on, but its paws and its active state are
        // left to activate().
        PlayerManager::instance().addPlayer(player);
    }
    void TearDown() override {
        // The shop is reset first, while the player, catalogue and assets it may refer to still
        // exist.
        UIShopControl::instance()->resetForTests();
        platform::ParticleSystem::setDefaultRandomSeed(std::nullopt);
        PlayerManager::instance().resetForTests();
        Shop::instance().items.clear();
        setGlobals("");
        // This follows setGlobals(""), so a list left behind by that call goes as well.
        GlobalVariables::xml_list.reset();
        LibraryParser::setApplicationAssets(nullptr);
        Locale::resetForTests();
        InterfaceFixture::TearDown();
    }

    // The articles cover three kinds of text. cat_hat has both its entries in the locale document,
    // cat_crown has no entry for its name and an empty one for its description, and the other
    // three have none at all.
    static inline const char* CATALOGUE =
        "<data><shopitems>"
        "<shopItem id=\"cat_hat\" name=\"HAT\" description=\"HAT_DS\" price=\"3\" type=\"hat\"/>"
        "<shopItem id=\"cat_crown\" name=\"CROWN\" description=\"EMPTY\" price=\"5\" type=\"hat\"/>"
        "<shopItem id=\"cat_scarf\" name=\"SCARF\" description=\"SCARF_DS\" price=\"4\" type=\"scarf\"/>"
        "<shopItem id=\"cat_boots\" name=\"BOOTS\" description=\"BOOTS_DS\" price=\"5\" type=\"boots\"/>"
        "<shopItem id=\"cat_bell\" name=\"BELL\" description=\"BELL_DS\" price=\"6\" type=\"collar\"/>"
        "</shopitems></data>";

    static void setCatalogue(const std::string& xml) {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        // Cleared first, so that a test's own catalogue leaves no article of the default one.
        Shop::instance().items.clear();
        Shop::instance().load(doc.document_element());
    }
    // The global paw count; "" leaves the global set without it.
    static void setGlobals(const std::string& paws) {
        pugi::xml_document doc;
        auto root = doc.append_child("data");
        // An empty string and "0" differ: the first gives a root with no VAR at all, the second a
        // variable that holds 0.
        if (!paws.empty()) {
            auto v = root.append_child("VAR");
            v.append_attribute("name") = "VAR_GL_COLLECT_HAVE";
            v.append_attribute("value") = paws.c_str();
        }
        GlobalVariables::loadFromXML(doc);
    }
    // The active profile with that many paws ("" for no paw variable at all).
    void activate(const std::string& paws) {
        // Fresh variables drop whatever an earlier activation set, and the profile becomes active
        // only after its paws are in place.
        player->variables = GlobalVariables();
        if (!paws.empty()) player->variables.setVarValue("VAR_GL_COLLECT_HAVE", paws);
        player->setActive(true);
    }
    // Binds `shop` to a freshly parsed screen on the stage.
    void bind(UIShopControl& shop) {
        screen = LibraryParser::parseGraphicsMovie(library, nullptr, clock, "mc_collectibles_shop");
        // The screen is on the stage before the shop gets it, and is hidden afterwards, so a test
        // starts with the shop closed.
        stage->addChild(screen);
        shop.initialize(screen);
        screen->setVisible(false);
    }
    void run(double seconds) {
        // Steps of 10 ms on the interface clock alone; the margin keeps rounding errors in t from
        // adding one more.
        for (double t = 0; t < seconds - 1e-9; t += 0.01) clock->advanceTime(0.01);
    }
    void touch(platform::TouchPhase phase, float x, float y) { qftest::dispatchTouch(*screen, phase, {x, y}); }
    void tap(float x, float y) {
        touch(platform::TouchPhase::BEGAN, x, y);
        // The release lies about 3.6 units from the press, since a finger seldom lifts exactly
        // where it landed and this must still count as a tap.
        touch(platform::TouchPhase::ENDED, x + 3, y + 2);
    }
    // The centre of a display object in the screen's space.
    platform::Point centre(const std::shared_ptr<platform::DisplayObject>& o) const {
        // Measured against the screen, because touch() sends its points to the screen.
        auto b = o->getBounds(screen.get());
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    void tapOn(const std::shared_ptr<platform::DisplayObject>& o) {
        auto c = centre(o);
        tap(c.x, c.y);
    }

    static inline std::shared_ptr<platform::AssetStore> assets;
    std::shared_ptr<platform::DisplayObjectContainer> screen;
    std::shared_ptr<Player> player;
};
