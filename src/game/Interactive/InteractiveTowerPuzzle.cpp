#include "Interactive/InteractiveTowerPuzzle.h"

void InteractiveTowerPuzzle::initialize(const qx::Value& obj, bool difficultyNorm) { InteractiveAbstractClass::initialize(obj, difficultyNorm); }

void InteractiveTowerPuzzle::destructor() { InteractiveAbstractClass::destructor(); }
