#pragma once
// The frame around an open subscene: a dark backdrop, a border, a name, a close
// button and the holder of the subscene's content. A tap on the close button or
// anywhere outside the content closes the subscene; taps on the content belong to
// the subscene's own view.
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"
#include "platform/input/TouchEvent.h"

class IScroller;
class SceneMovie;

class UISubscene : public platform::EventDispatcher {
public:
    // Kept under its old name for listeners; the frame never sends it.
    static inline const std::string ON_CLOSE = "ON_SLOSE";

    // Binds the frame movie (possibly cached, still holding an earlier content) to
    // the content of the subscene now opening.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& uiMovie,
                    const std::shared_ptr<platform::DisplayObject>& content);
    // Every stage touch while the frame is shown.
    void handleTouch(const platform::TouchEvent& event);

    std::shared_ptr<platform::DisplayObjectContainer> uiMovie;
    std::shared_ptr<SceneMovie> sceneMovie;
    std::shared_ptr<platform::DisplayObject> btnClose;
    std::shared_ptr<platform::DisplayObject> sptBG;
    platform::Point touchBeganPoint{0, 0};
    // The zoom back on closing; the run's scroller unless the controller gives its own.
    std::shared_ptr<IScroller> scroller;

private:
    void close();
};
