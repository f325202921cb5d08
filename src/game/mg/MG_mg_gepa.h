#pragma once
// Thimbles: a coin is put under one of four thimbles, which are shuffled by swapping
// pairs; the player taps the one with the coin. Three coins on the table win.
#include <memory>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "platform/geom/Rect.h"

class Naperst;

class MG_mg_gepa : public MGAbstractSkipCat {
public:
    static constexpr double COIN_FALLBACK = 1.1;
    static constexpr double SWAP_WAIT = 0.1;
    static constexpr double FIRST_LEG = 0.3;
    static constexpr double BEHIND_FACTOR = -1.3;
    static constexpr int COINS_TO_WIN = 3;

    MG_mg_gepa();
    ~MG_mg_gepa() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    // For a player reading the table: whether a touch is taken now, whether the thimbles
    // take it, the thimbles, the start button and the coins won.
    bool readyForTouches() const { return isClickable; }
    bool thimblesTakeTouches() const { return napsTakeTouches(); }
    const std::vector<std::shared_ptr<Naperst>>& thimbles() const { return naps; }
    const std::shared_ptr<platform::DisplayObject>& startButton() const { return btnStart; }
    int coinsOnTable() const { return coinsWinCount; }

    int shufflesCountMax = 6;
    double swapTimeBase = 0.33;
    double swapTimeDeviation = 0.2;

protected:
    void getStage();
    void onTouch(platform::Event& event);
    void shuffle();
    void onCoinShowDone();
    void swapTwoRandomNaps();
    void swapAtMidPt(const std::shared_ptr<Naperst>& nap, platform::Point mid, platform::Point end, double secondLeg);
    void swapEnd();
    void sortkids();
    void winCoin();
    void lostCoin();
    void showSolution();
    void napClickable(bool value);
    bool napsTakeTouches() const;
    std::shared_ptr<Naperst> getNaperstUnderMouse(platform::Point p);
    bool isOnButton(platform::Point p);

    std::vector<std::shared_ptr<Naperst>> naps;
    std::vector<std::shared_ptr<platform::DisplayObject>> coinsWon;
    std::vector<platform::Point> coinPlaces;
    int coinsWinCount = 0;
    int shufflesCount = 0;
    int swapsDone = 0;
    std::shared_ptr<Naperst> napWithCoin;
    std::shared_ptr<platform::DisplayObject> btnStart;
    std::shared_ptr<platform::DisplayObject> happy;
    std::shared_ptr<platform::DisplayObject> sad;
    std::shared_ptr<platform::Sprite> napsContainer;

private:
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId buttonListener_ = 0;
    platform::ListenerId coinListener_ = 0;
};
