#pragma once
// What the frog and the mage-frog share: a frog that turns to the finger and shoots its
// tongue at floating spiders past the web strands of two turning rings. A strand stops the
// tongue; a spider near its tip is caught. No spider left wins. The two games differ in
// the few points their Look holds and in where the rings are and how a skipped spider flies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

namespace frog {
class Spider;
}
namespace platform {
class Tween;
}
class BakedHalo;

class MGAbstractFrog : public MGAbstractSkipCat {
public:
    // The points where one game differs from the other.
    struct Look {
        std::string id;  // the mini-game's id, for log lines
        double tonguestep;
        std::string shotSound;
        std::string catchSound;
        std::uint32_t caughtGlow;
        bool webs;       // each spider has its "i_net_" web, removed with it
        bool carriesOff; // the tongue goes on with its catch to the reach, through the strands
        double spiderRadius;
        double spiderRotaR;
    };

    ~MGAbstractFrog() override;

    void setDifficulty(bool difficultyNormal) override;
    // Ignored once the last spider is gone and the win is playing.
    void handleClickSkip(platform::Event* event = nullptr) override;
    void destructor() override;

    // One display frame: the tongue, or with the tongue in the rings and the facing.
    void handleEFrame();

    double tonguestep;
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
    explicit MGAbstractFrog(Look look);

    // The holder of the two rings, the other holders of the library taken off.
    virtual std::shared_ptr<platform::DisplayObject> takeRingsContainer() = 0;
    // Where a spider of the solution flies, on its tween.
    virtual void flyOnSkip(platform::Tween& tween, const frog::Spider& spider) = 0;
    void missing(const std::string& name) const;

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

    const Look look_;
    bool built_ = false;
    bool ended_ = false;
    bool winning_ = false;
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId frameListener_ = 0;
    std::vector<std::shared_ptr<BakedHalo>> ringShadows_;
};
