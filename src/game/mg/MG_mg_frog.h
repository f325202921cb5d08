#pragma once
// The frog: it turns to the finger and shoots its tongue at floating spiders past the web
// strands of two turning rings; a strand stops the tongue, a spider near its tip is
// pulled back and eaten. No spider left wins.
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

namespace frog {
class Spider;
}
namespace platform::anim {
class Movie;
}

class MG_mg_frog : public MGAbstractSkipCat {
public:
    MG_mg_frog();
    ~MG_mg_frog() override;

    void setDifficulty(bool difficultyNormal) override;
    // Ignored once the last spider is gone and the win is playing.
    void handleClickSkip(platform::Event* event = nullptr) override;
    void destructor() override;

    // One display frame: the tongue, or with the tongue in the rings and the facing.
    void handleEFrame();

    double tonguestep = 15;
    double tongueSpeed = 0;
    double tongueMaxDistance = 540;
    double tongueMinDistance = 30;
    bool isTongueOut = false;
    bool isTongueOutWithSpider = false;
    std::shared_ptr<frog::Spider> tongueSpider;
    std::vector<std::shared_ptr<frog::Spider>> spiders;
    std::vector<std::shared_ptr<platform::DisplayObject>> rings;
    double ringsSpeed[2] = {0.4, -0.76};
    std::vector<std::shared_ptr<platform::DisplayObject>> hitLines;
    std::shared_ptr<platform::DisplayObject> frogMc, frogMcHead, ringsContainer, tongueMc, tongueTipMc, tongueLineMc;

protected:
    void getStage();
    void onTouch(platform::Event& event);
    void getFrogRotation();
    void startTongue();
    void runTongue();
    void stopTongue();
    bool isLineHit() const;
    void onMiss();
    void checkDone();
    void showSolution();
    void eatSpideronSkip();
    void detachHandlers();
    // Where the tip stands in the game's coordinates.
    platform::Point tipPoint() const;
    // The end notice, sent once.
    void endOnce(bool skip);

    bool built_ = false;
    bool ended_ = false;
    bool winning_ = false;
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId frameListener_ = 0;
};
