#pragma once
// What a running mini-game asks of the game that hosts it. The host sets the game's
// `jugglerParent` (its scene clock) and `library` before it builds the game's tree,
// then listens to the game's notices with these two handlers.
#include "Core/EventEx.h"
#include "platform/events/Event.h"

class IMinigameHost {
public:
    virtual ~IMinigameHost() = default;
    // MinigameAbstract::ON_ACTION: sender = the action type ("play_sound",
    // "set_variable"), data = its parameters; the request joins the head of the queue.
    virtual void handleMinigameAction(EventEx& event) = 0;
    // The one handler of EVT_MINIGAME_WIN and EVT_MINIGAME_SKIP; the game is torn down
    // before the dispatch returns.
    virtual void handleMinigameSkip(platform::Event& event) = 0;
};
