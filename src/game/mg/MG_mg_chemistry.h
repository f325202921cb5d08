#pragma once
// Chemistry: the player steers the reagent ball through a box of bouncing balls and
// absorbs those of its colour; a ball of another colour refills the box. The box is
// empty: won. Letting go of the reagent freezes the box.
#include <memory>
#include <optional>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "mg/chemistry/Collision.h"
#include "platform/geom/Rect.h"

class Element;
namespace platform::anim {
class Movie;
}

class MG_mg_chemistry : public MGAbstractSkipCat {
public:
    static inline const platform::Rect boundsRect{193, 100, 975, 668};
    static constexpr double PLAYER_SIZE = 65;
    static constexpr double PLAYER_SIZE_RESET = 75;
    static constexpr double GROWTH = 0.08;
    static constexpr int MAX_ATTEMPTS = 11;
    static constexpr double WALL_NUDGE = 0.1;

    MG_mg_chemistry();
    ~MG_mg_chemistry() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    // The share of the game's balls that have left it, in whole percent.
    int progress() const;
    // One frame of the box: what the frame notice runs while the reagent is held.
    void handleFrame();
    // For a player reading the box: whether a touch is taken now, the balls and the reagent.
    bool readyForTouches() const { return isClickable; }
    const std::vector<std::shared_ptr<Element>>& balls() const { return elements; }
    const std::shared_ptr<Element>& reagent() const { return playerElem; }
    static std::optional<Collision> getCollision(const std::shared_ptr<Element>& a, const std::shared_ptr<Element>& b);

    int maxElements = 13;
    int maxElementsHard = 15;
    int maxTotalElements = 25;
    int maxTotalElementsHard = 30;

protected:
    void getStage();
    void initialize();
    void addMaxElements();
    void addRandomElement();
    void addRndElemOnStage();
    void onTouch(platform::Event& event);
    void handleDown();
    void handleUp();
    void showArrows();
    void hideArrows();
    // Absorbs the first ball that touches the reagent; true when that emptied the box.
    bool checkPlayerCollisions();
    void resolveCollisions();
    void keepInside(Element& e, bool bounce);
    void pickPlayerColor();
    void gameDone();
    void showSolution();
    void moveElementToPlayer();
    void insertLow(const std::shared_ptr<platform::DisplayObject>& o);
    std::shared_ptr<Element> makeElement(const std::string& symbol);

    std::vector<std::shared_ptr<Element>> elements;
    std::shared_ptr<Element> playerElem;
    int totalElements = 0;
    int rndReq = 0;
    platform::Point diffPt{0, 0};
    std::shared_ptr<platform::anim::Movie> mcArrows;
    std::shared_ptr<platform::DisplayObject> txtStart;
    std::shared_ptr<platform::DisplayObject> containerProgress;
    std::shared_ptr<platform::DisplayObject> tfPercent;
    std::shared_ptr<platform::DisplayObject> tfComplete;
    std::shared_ptr<platform::DisplayObject> fonFront;

private:
    platform::ListenerId frameListener_ = 0;
    platform::ListenerId touchListener_ = 0;
    bool done_ = false;
};
