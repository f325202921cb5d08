#include "Interactive/EyeMovingControllerInt.h"

void EyeMovingControllerInt::initialize(const qx::Value& obj, bool difficultyNorm) { InteractiveAbstractClass::initialize(obj, difficultyNorm); }

void EyeMovingControllerInt::destructor() { InteractiveAbstractClass::destructor(); }
