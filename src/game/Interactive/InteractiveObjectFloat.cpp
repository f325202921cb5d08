#include "Interactive/InteractiveObjectFloat.h"

void InteractiveObjectFloat::initialize(const qx::Value& obj, bool difficultyNorm) { InteractiveAbstractClass::initialize(obj, difficultyNorm); }

void InteractiveObjectFloat::destructor() { InteractiveAbstractClass::destructor(); }
