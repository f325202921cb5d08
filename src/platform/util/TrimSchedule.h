#pragma once
// When a requested heap trim runs. Giving the pages of an unload back costs several
// milliseconds of system calls, and the unload comes in the very frame that builds and
// first draws the next screen (its pictures, its filter targets), the slowest frame of
// that screen. The trim waits until that screen has had its first frames; requests that
// come meanwhile (one unload often asks twice, or a menu right after a cutscene) join
// the one trim.
namespace platform {

class TrimSchedule {
public:
    // The trim runs at the end of the `framesLater`-th frame after the last request.
    explicit TrimSchedule(int framesLater);

    // Asks for a trim; a pending one waits again from now.
    void request();
    // Counts a frame as ended; true when the trim is due now (once per pending request).
    bool frameEnded();
    bool pending() const { return left_ > 0; }

private:
    int framesLater_;
    int left_ = 0;  // frames still to end before the trim; 0: nothing asked
};

}  // namespace platform
