#pragma once
// What start-up asks of the game controller: Root creates it through a factory, gives it
// its working place and starting point, then starts it.
#include <memory>
#include <string>

namespace platform {
class DisplayObjectContainer;
}

class IRootController {
public:
    virtual ~IRootController() = default;

    // The sprite the controller builds its layers in; it is already on the stage.
    virtual void setWorkingPlace(std::shared_ptr<platform::DisplayObjectContainer> place) = 0;
    // "" stands for the first chapter and for the chapter's first scene.
    virtual void setStartingChapterId(const std::string& id) = 0;
    virtual void setStartingSceneId(const std::string& id) = 0;
    // The translation table and the game script; called once, before initializeUIIngame.
    virtual void initializeCore() = 0;
    // The splash picture, then the interface library, from which the game goes on.
    virtual void initializeUIIngame() = 0;
};
