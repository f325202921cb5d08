#pragma once
// The demo's interface library, read once for a whole suite and bound as the game's
// interface library for each test: `WithInterfaceLibrary<ControllerFixture>` for tests
// of the controller, `InterfaceFixture` for screens on a stage of their own,
// `TextInterfaceFixture` for those that lay out text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "Core/EngineVars.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "support/BuiltContent.h"
#include "support/TestText.h"
#include "utils/LibraryParser.h"

template <class Base = ::testing::Test>
class WithInterfaceLibrary : public Base {
protected:
    static void SetUpTestSuite() {
        library = qftest::interfaceLibrary();
        ASSERT_TRUE(library);
    }
    static void TearDownTestSuite() { library.reset(); }
    void SetUp() override {
        Base::SetUp();
        EngineVars::interfaceLibrary = library;
    }
    void TearDown() override {
        EngineVars::interfaceLibrary.reset();
        Base::TearDown();
    }

    static inline std::shared_ptr<platform::anim::Library> library;
};

// Screens on a stage of their own, on an interface clock the test steps by hand.
class InterfaceFixture : public WithInterfaceLibrary<> {
protected:
    void SetUp() override {
        WithInterfaceLibrary::SetUp();
        EngineVars::interfaceJuggler = clock;
    }
    void TearDown() override {
        EngineVars::interfaceJuggler.reset();
        WithInterfaceLibrary::TearDown();
    }

    std::shared_ptr<platform::AnimationClock> clock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>();
};

// Screens with text: the application's config documents (config/ui.xml sizes the texts to
// their placeholders) given to the parser, the mini fonts and a locale of the test's own.
class TextInterfaceFixture : public InterfaceFixture {
protected:
    static void SetUpTestSuite() {
        InterfaceFixture::SetUpTestSuite();
        assets = qftest::loadedAppFolder("config");
        ASSERT_TRUE(assets);
    }
    static void TearDownTestSuite() {
        InterfaceFixture::TearDownTestSuite();
        assets.reset();
    }
    // Called in SetUp; `localeXml`: "<data><localeitem id=...>...</localeitem>...</data>".
    static void useText(std::string localeXml) {
        qftest::useMiniFonts();
        LibraryParser::setApplicationAssets(assets);
        qftest::useLocaleDocument(std::move(localeXml));
    }
    void TearDown() override {
        LibraryParser::setApplicationAssets(nullptr);
        Locale::resetForTests();
        InterfaceFixture::TearDown();
    }

    static inline std::shared_ptr<platform::AssetStore> assets;
};
