#pragma once
// The "mg_magefrog" mini-game. Until its own rules come it opens, shows its library and
// ends by its skip.
#include "mg/MGAbstractSkipCat.h"

class MG_mg_magefrog : public MGAbstractSkipCat {
public:
    MG_mg_magefrog() = default;

    void setDifficulty(bool difficultyNormal) override;
    void destructor() override;
};
