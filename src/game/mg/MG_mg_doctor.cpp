#include "mg/MG_mg_doctor.h"

void MG_mg_doctor::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_doctor::destructor() { MGAbstractSkipCat::destructor(); }
