#include "mg/MG_mg_garbage.h"

void MG_mg_garbage::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_garbage::destructor() { MGAbstractSkipCat::destructor(); }
