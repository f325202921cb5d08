#include "mg/MG_mg_labyrinth.h"

void MG_mg_labyrinth::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_labyrinth::destructor() { MGAbstractSkipCat::destructor(); }
