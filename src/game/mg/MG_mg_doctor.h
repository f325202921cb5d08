#pragma once
// The doctor: patients whose organs have been mixed up; the player moves one organ at a
// time into the one free slot until every patient has his own organs back in place.
#include <functional>
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "mg/docbag/EyeMovingController.h"
#include "platform/geom/Rect.h"

class Man;
class Organ;

class MG_mg_doctor : public MGAbstractSkipCat {
public:
    // One doctor game lives at a time; these are what its pieces read of it.
    static inline std::shared_ptr<platform::anim::Library> staticlibrary;
    static inline std::function<float()> mouseX_;
    static inline std::function<float()> mouseY_;
    static inline bool _DIFFEASY = false;
    // How often the scramble is repeated at most while it leaves the board solved.
    static constexpr int MAX_RESCRAMBLES = 20;

    MG_mg_doctor();
    ~MG_mg_doctor() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    float getMouseX() const { return touchMovePt.x; }
    float getMouseY() const { return touchMovePt.y; }

    const std::vector<std::shared_ptr<Man>>& patients() const { return listMan; }
    const std::vector<std::shared_ptr<Organ>>& organs() const { return listOrgans; }
    platform::Point freePlace() const { return freePlacePt; }
    const std::shared_ptr<Organ>& heldOrgan() const { return currentOrgan; }
    // Whether the game takes touches now (not while an organ flies, nor once it is won).
    bool takesTouches() const { return isClickable; }

protected:
    void getStage();
    void shuffle();
    void scrambleOnce();
    // Whether every patient would be happy with the organs where they stand now.
    bool allWouldBeHappy() const;
    void checkAllRight();
    void onTouch(platform::Event& event);
    void onTouchDown(const std::shared_ptr<Organ>& organ);
    void redirectCursor();
    void showMouseOver();
    void moveToFreePlace(const std::shared_ptr<Organ>& organ);
    void showSolution();
    void solveNext();
    void detachTouch();

    std::vector<std::shared_ptr<Man>> listMan;
    std::vector<std::shared_ptr<Organ>> listOrgans;
    platform::Point freePlacePt{0, 0};
    platform::Point orgInit{0, 0};
    std::shared_ptr<Organ> currentOrgan;
    int solveInd = 0;
    platform::Point docPlacePt{0, 0};
    std::shared_ptr<platform::DisplayObject> cursPlace, mcCrossAnimation, mchelp, mcwin, mcMouseOver;
    EyeMovingController eyeController;

private:
    bool built_ = false;
    platform::ListenerId touchListener_ = 0;
};
