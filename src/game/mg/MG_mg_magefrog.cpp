#include "mg/MG_mg_magefrog.h"

void MG_mg_magefrog::setDifficulty(bool difficultyNormal) { MGAbstractSkipCat::setDifficulty(difficultyNormal); }

void MG_mg_magefrog::destructor() { MGAbstractSkipCat::destructor(); }
