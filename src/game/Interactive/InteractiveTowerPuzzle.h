#pragma once
#include "Interactive/InteractiveAbstractClass.h"

// Bound to its display object by the scene view, which brings its behaviour.
class InteractiveTowerPuzzle : public InteractiveAbstractClass {
public:
    void initialize(const qx::Value& obj, bool difficultyNorm) override;
    void destructor() override;
};
