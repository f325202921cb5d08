#pragma once
// The "mg_gepa" mini-game. Until its own rules come it opens, shows its library and
// ends by its skip.
#include "mg/MGAbstractSkipCat.h"

class MG_mg_gepa : public MGAbstractSkipCat {
public:
    MG_mg_gepa() = default;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;
};
