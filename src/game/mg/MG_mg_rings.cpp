#include "mg/MG_mg_rings.h"

void MG_mg_rings::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_rings::destructor() { MGAbstractSkipCat::destructor(); }
