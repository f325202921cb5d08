#pragma once
// A mini-game's unit tests: the game opened from its library fixture in a test host, with
// no art folder behind it (the optional pictures are missing) and random draws from a
// seed of the suite's own.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Constants.h"
#include "game/mg/MinigameTestHost.h"
#include "platform/anim/Library.h"
#include "platform/events/Event.h"
#include "qx/QXMath.h"
#include "support/LibraryFixtures.h"
#include "support/TestPaths.h"

class MinigameFixture : public ::testing::Test {
public:
    explicit MinigameFixture(unsigned seed) : seed_(seed) {}

    void SetUp() override {
        Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
        qx::QXMath::seed(seed_);
    }
    void TearDown() override { Constants::EXTERNAL_STORAGE_URL = ""; }

    // A new `G` on the library fixture `fixture`, open in the host, after `settle` seconds
    // of its scene clock.
    template <class G>
    std::shared_ptr<G> openGame(const std::string& fixture, bool normal, double settle) {
        auto lib = qftest::loadLibraryFixture(fixture);
        auto game = std::make_shared<G>();
        host.open(game, lib, normal);
        if (settle > 0) host.advance(settle);
        return game;
    }

    // One display frame: the game's frame notice, then the clock.
    void frame() {
        if (host.game && !host.tornDown) {
            platform::EnterFrameEvent e(1.0 / 60);
            host.game->dispatchEvent(e);
        }
        host.sceneClock->advanceTime(1.0 / 60);
    }

    qftest::MinigameTestHost host;

private:
    unsigned seed_;
};
