#include "mg/MG_mg_books.h"

void MG_mg_books::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_books::destructor() { MGAbstractSkipCat::destructor(); }
