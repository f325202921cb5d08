#include "mg/MG_mg_dagger.h"

void MG_mg_dagger::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_dagger::destructor() { MGAbstractSkipCat::destructor(); }
