#include "Interactive/InteractiveGlassSafe.h"

void InteractiveGlassSafe::initialize(const qx::Value& obj, bool difficultyNorm) { InteractiveAbstractClass::initialize(obj, difficultyNorm); }

void InteractiveGlassSafe::destructor() { InteractiveAbstractClass::destructor(); }
