#pragma once
// Three triangles, each showing one of three pieces: tap one to select it, tap another
// to swap the pieces they show; solved when each shows the piece of its own name.
#include <array>
#include <memory>
#include <string>

#include "Interactive/InteractiveAbstractClass.h"
#include "platform/display/DisplayObjectContainer.h"

class InteractiveTowerPuzzle : public InteractiveAbstractClass {
public:
    std::string eventCorrect = "ON_TOWERPUZZLE_DONE";
    static inline const std::string SOUND_CLICK = "bgn_snd_ruinstombMG_tile_click.mp3";
    static inline const std::string SOUND_MOVE = "bgn_snd_ruinstombMG_tile_move.mp3";

    // Dropped without an end, it still lets go of its art, its clock and its listeners.
    ~InteractiveTowerPuzzle() override;

    void initialize(const qx::Value& obj, bool difficultyNorm) override;
    void destructor() override;

    const std::shared_ptr<platform::DisplayObjectContainer>& selected() const { return selected_; }
    bool acceptsTaps() const { return accepting_; }
    bool isSolved() const;

private:
    void onTouch(platform::Event& e);
    void tap(const std::shared_ptr<platform::DisplayObjectContainer>& triangle);
    void swap(const std::shared_ptr<platform::DisplayObjectContainer>& a,
              const std::shared_ptr<platform::DisplayObjectContainer>& b);

    std::shared_ptr<platform::DisplayObjectContainer> container_;
    std::array<std::shared_ptr<platform::DisplayObjectContainer>, 3> triangles_;
    std::array<platform::Point, 3> positions_{};
    std::shared_ptr<platform::DisplayObjectContainer> selected_;
    bool accepting_ = false;
    platform::ListenerId listener_ = 0;
};
