#pragma once
// Reversi against the doctor: a cat tutor, then matches until the player wins; a girl
// comments with her face and bubbles and a balance weighs the disc counts.
#include <memory>
#include <optional>
#include <vector>

#include "mg/MGAbstractSkipCat.h"
#include "mg/othello/Field.h"
#include "mg/othello/Logic.h"

class Coin;
class OCounter;

class MG_mg_othello : public MGAbstractSkipCat {
public:
    // One value for the whole run, shared by both reversi games.
    static inline double _STUPIDCOMPPROB = 0.6;
    static constexpr double STUPIDMOVE_STEP = 1.2;
    static constexpr double STUPIDMOVE_STEP_RESTART = 1.1;
    static constexpr double HARDSTUPID = 0.1;
    static constexpr int NUM_PLAYER = 1;
    static constexpr int NUM_COMP = 2;
    static constexpr int PHASE_PLAYER_NEW = 0;
    static constexpr int PHASE_PLAYER_TURN = 1;
    static constexpr int PHASE_COMP_NEW = 2;
    static constexpr int PHASE_COMP_TURN = 3;
    static constexpr int PHASE_DONE = 4;

    MG_mg_othello();
    ~MG_mg_othello() override;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;

    int phase() const { return currentPhase; }
    const std::optional<Field>& board() const { return field; }
    const std::vector<std::shared_ptr<Coin>>& discs() const { return coins; }
    int girlFace() const { return arrGirlCurr; }
    bool takesTaps() const { return isClickable; }
    bool tutorShowing() const { return mcCatTutor && mcCatTutor->visible(); }

protected:
    virtual void beginGame();
    virtual void showGirlLoose();
    virtual void countWinner();
    void restart();
    void handleRestartButton();
    void onFinish();
    void doctorWin();
    // Every cell of the colour, then the end step (also when no disc changes).
    void fill(int player);
    // Raises the probability by the factor; above 0.8 it becomes 0.9.
    static void raiseStupidity(double factor);
    void grow(const std::shared_ptr<platform::DisplayObject>& o, double seconds, platform::Transition t,
              std::function<void()> then = nullptr);
    void shrink(const std::shared_ptr<platform::DisplayObject>& o, double seconds, platform::Transition t);
    std::shared_ptr<platform::DisplayObject> piece(const std::string& name);

    int currentPhase = PHASE_PLAYER_NEW;
    bool _isHiDlgOnScreen = false;
    bool _isLooseDlgOnScreen = false;
    std::optional<Field> field;
    std::vector<std::shared_ptr<Coin>> coins;
    std::shared_ptr<platform::DisplayObject> girlNormal, girlSad, girlHappy;
    std::vector<std::shared_ptr<platform::DisplayObject>> arrGirlFace;
    int arrGirlCurr = 1;
    std::shared_ptr<platform::DisplayObject> mcDocFace;
    std::shared_ptr<platform::DisplayObject> dlgDocHi, dlgGirlHi, dlgDocYouWin, dlgGirlYouWin, dlgDocYouLoose,
        dlgGirlYouLoose, dlgGirlRestart;
    std::unique_ptr<OCounter> counter;
    std::shared_ptr<platform::DisplayObject> btnRestart;
    std::shared_ptr<platform::DisplayObject> mcCatTutor;
    std::shared_ptr<platform::DisplayObject> mcCatTutorContinue;
    int completeCoins = 0;
    std::optional<Field::Cell> currentMove;
    std::unique_ptr<Logic> logic;

    // The phase step that follows a disc update.
    void nextPhase();
    void updateFace();
    bool isMatchOver() const;
    void countDiscs(int& white, int& black) const;
    // Each disc takes its cell's value; the changing ones are counted in completeCoins.
    void updateCoins();
    void markPlayerMoves();

private:
    void setup();
    void buildCoins();
    void onTouch(platform::Event& event);
    void dismissTutor();
    void playerMove(Coin& coin);
    void onCoinComplete(platform::Event& event);
    void updateCounter();
    void raiseCat();

    // What the discs were last told to show, cells without a disc included.
    Field shownField_;
    bool endScheduled_ = false;
    platform::ListenerId touchListener_ = 0;
    platform::ListenerId restartListener_ = 0;
};
