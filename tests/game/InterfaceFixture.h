#pragma once
// The demo's interface library, read once for a whole suite and bound as the game's
// interface library for each test: `WithInterfaceLibrary<ControllerFixture>` for tests
// of the controller, `InterfaceFixture` for screens on a stage of their own.
#include <gtest/gtest.h>

#include <memory>

#include "Core/EngineVars.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/display/Stage.h"
#include "support/BuiltContent.h"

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
