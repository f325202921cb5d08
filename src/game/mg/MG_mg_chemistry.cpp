#include "mg/MG_mg_chemistry.h"

void MG_mg_chemistry::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_chemistry::destructor() { MGAbstractSkipCat::destructor(); }
