#include "mg/MG_mg_well.h"

void MG_mg_well::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_well::destructor() { MGAbstractSkipCat::destructor(); }
