#pragma once
// Pieces of the art that drift for ever to random points and angles around where
// they lie.
#include <memory>
#include <vector>

#include "Interactive/InteractiveAbstractClass.h"
#include "platform/display/DisplayObjectContainer.h"

class InteractiveObjectFloat : public InteractiveAbstractClass {
public:
    // Dropped without an end, it still lets go of its art, its clock and its listeners.
    ~InteractiveObjectFloat() override;

    void initialize(const qx::Value& obj, bool difficultyNorm) override;
    void destructor() override;

    struct Piece {
        std::shared_ptr<platform::DisplayObject> piece;
        platform::Rect area;
    };
    const std::vector<Piece>& pieces() const { return pieces_; }

private:
    void drift(std::size_t index);

    std::vector<Piece> pieces_;
};
