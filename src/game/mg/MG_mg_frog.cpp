#include "mg/MG_mg_frog.h"

void MG_mg_frog::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_frog::destructor() { MGAbstractSkipCat::destructor(); }
