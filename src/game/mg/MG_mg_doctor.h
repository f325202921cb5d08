#pragma once
// The "mg_doctor" mini-game. Until its own rules come it opens, shows its library and
// ends by its skip.
#include "mg/MGAbstractSkipCat.h"

class MG_mg_doctor : public MGAbstractSkipCat {
public:
    MG_mg_doctor() = default;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;
};
