#include "mg/MG_mg_gepa.h"

void MG_mg_gepa::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_gepa::destructor() { MGAbstractSkipCat::destructor(); }
