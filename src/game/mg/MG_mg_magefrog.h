#pragma once
// The mage-frog: the frog's game with a slower tongue that does not come back with its
// catch but carries the spider off to its full reach, through the strands; the rings
// differ by difficulty and the spiders have no webs.
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

namespace frogmage {
class Spider;
}
namespace platform::anim {
class Movie;
}

class MG_mg_magefrog : public MGAbstractSkipCat {
public:
    MG_mg_magefrog();
    ~MG_mg_magefrog() override;

    void setDifficulty(bool difficultyNormal) override;
    // Ignored once the last spider is gone and the win is playing.
    void handleClickSkip(platform::Event* event = nullptr) override;
    void destructor() override;

    // One display frame: the tongue, or with the tongue in the rings and the facing.
    void handleEFrame();

    double tonguestep = 12;
    double tongueSpeed = 0;
    double tongueMaxDistance = 540;
    double tongueMinDistance = 30;
    bool isTongueOut = false;
    bool isTongueOutWithSpider = false;
    std::shared_ptr<frogmage::Spider> tongueSpider;
    std::vector<std::shared_ptr<frogmage::Spider>> spiders;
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
