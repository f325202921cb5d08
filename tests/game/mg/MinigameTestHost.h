#pragma once
// A host for mini-game tests: wires a game as the controller does (its clock under a
// scene clock, its library, the display tree, requests and the end events), records
// what the game asks and tears it down on its end, inside the dispatch.
#include <memory>
#include <string>
#include <vector>

#include "Core/EventEx.h"
#include "mg/IMinigameHost.h"
#include "mg/MinigameAbstract.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Library.h"
#include "platform/input/TouchEvent.h"
#include "utils/LibraryParser.h"

namespace qftest {

class MinigameTestHost : public IMinigameHost {
public:
    std::shared_ptr<platform::AnimationClock> sceneClock = std::make_shared<platform::AnimationClock>();
    std::shared_ptr<MinigameAbstract> game;
    // "type param param ..." per request, in the order sent.
    std::vector<std::string> requests;
    // End notices in the order received (the exit notice too, should one come).
    std::vector<std::string> ends;
    bool tornDown = false;

    void open(std::shared_ptr<MinigameAbstract> g, std::shared_ptr<platform::anim::Library> library = nullptr,
              bool normal = false) {
        game = std::move(g);
        game->setJugglerParent(sceneClock);
        game->library = library;
        if (library) LibraryParser::parseGraphicsMovie(library, game, sceneClock);
        game->addEventListener(MinigameAbstract::ON_ACTION, [this](platform::Event& e) {
            if (auto* ex = dynamic_cast<EventEx*>(&e)) handleMinigameAction(*ex);
        });
        game->setDifficulty(normal);
        for (const auto& type : {MinigameAbstract::EVT_MINIGAME_SKIP, MinigameAbstract::EVT_MINIGAME_WIN,
                                 MinigameAbstract::EVT_MINIGAME_EXIT})
            game->addEventListener(type, [this](platform::Event& e) { handleMinigameSkip(e); });
    }

    void handleMinigameAction(EventEx& event) override {
        std::string line = event.sender.toString();
        for (const auto& p : event.parameters()) line += " " + p;
        requests.push_back(line);
    }

    void handleMinigameSkip(platform::Event& event) override {
        ends.push_back(event.type());
        if (tornDown || !game) return;
        tornDown = true;
        sceneClock->purge();
        game->destructor();
        game->removeFromParent(true);
        game->dispose();
    }

    // Advances the scene clock in frames of 1/60 s.
    void advance(double seconds, double step = 1.0 / 60) {
        for (double t = 0; t < seconds - 1e-9; t += step) sceneClock->advanceTime(step);
    }

    std::size_t count(const std::string& request) const {
        std::size_t n = 0;
        for (const auto& r : requests) n += r == request;
        return n;
    }

    // One touch on the game, in the game's (and the stage's) coordinates.
    void touch(platform::TouchPhase phase, float x, float y) {
        platform::Touch t;
        t.id = 1;
        t.phase = phase;
        t.globalX = x;
        t.globalY = y;
        t.target = game;
        platform::TouchEvent e({t});
        game->dispatchEvent(e);
    }
    void tap(float x, float y, float dx = 0) {
        touch(platform::TouchPhase::BEGAN, x, y);
        touch(platform::TouchPhase::ENDED, x + dx, y);
    }
};

}  // namespace qftest
