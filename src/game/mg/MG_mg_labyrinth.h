#pragma once
// The "mg_labyrinth" mini-game. Until its own rules come it opens, shows its library and
// ends by its skip.
#include "mg/MGAbstractSkipCat.h"

class MG_mg_labyrinth : public MGAbstractSkipCat {
public:
    MG_mg_labyrinth() = default;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;
};
