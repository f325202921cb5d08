#pragma once
// A run of the whole game inside the test process, with a player that decides its touches
// from the game's true state after every frame. What it gives is recorded as an --input
// script, so the real executable can replay the same run: a scripted win that does not go
// stale when the random draws change.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/InputEvent.h"

class MainController;
class Main;

namespace platform {
class Application;
}

namespace qftest {

class SolverRun {
public:
    // `args`: quenfell's arguments as for runQuenfellSilent ("--headless --frames N --fixed-dt 16 --seed 1
    // --save-dir DIR --input PREFIX ..."). The small window of scripted runs and the build's asset folder
    // are added here and to the replay alike, so both runs make the same draws. DIR must be fresh.
    explicit SolverRun(std::string args);
    ~SolverRun();
    SolverRun(const SolverRun&) = delete;
    SolverRun& operator=(const SolverRun&) = delete;

    // Called after every frame with the index of the frame just done. Input given inside it is
    // delivered before the next frame's advance, exactly as an "at frame+1 ..." line is, and recorded.
    std::function<void(SolverRun&, int frame)> afterFrame;

    // Stage units (1366 by 768).
    void down(double x, double y, int finger = 0);
    void move(double x, double y, int finger = 0);
    void up(double x, double y, int finger = 0);
    // Down now, up a frame later, as the script's "key".
    void key(const std::string& name);
    // Ends the run after the next frame.
    void quit();

    // Null before the controller has started and after the run.
    MainController* controller() const;
    // The frame the next input will be delivered in.
    int nextFrame() const { return frame_ + 1; }

    // The exit code, as quenfell's.
    int run();
    // What the game logged during the run (also printed as it comes).
    std::string log() const;
    // The prefix script with the recorded lines, in the --input format.
    std::string script() const;
    // The arguments for runQuenfellSilent: the same run, reading `scriptPath` and saving to `saveDir`.
    std::string replayArgs(const std::string& scriptPath, const std::string& saveDir) const;

private:
    class Driver;
    void deliver(const platform::InputEvent& e, const std::string& line);
    void pointer(platform::InputEvent::Type type, const char* command, double x, double y, int finger);

    std::string args_;
    std::string prefixFile_;
    std::string logFile_;
    std::vector<std::string> recorded_;
    std::vector<platform::InputEvent> keyUps_;
    std::unique_ptr<platform::Application> app_;
    std::unique_ptr<Main> game_;
    int frame_ = -1;
    bool quitNext_ = false;
    bool inCallback_ = false;
};

// A player of one open mini-game, reusable by any run that reaches it (a story playthrough
// composes several). Called after every frame while the game is open.
class GameSolver {
public:
    virtual ~GameSolver() = default;
    // Gives the next touches when the game is ready for them (run.controller()->currentGame()).
    virtual void step(SolverRun& run, int frame) = 0;
};

}  // namespace qftest
