#pragma once
// The mage-frog: the frog's game with a slower tongue that does not come back with its
// catch but carries the spider off to its full reach, through the strands; the rings
// differ by difficulty and the spiders have no webs.
#include "mg/MGAbstractFrog.h"

class MG_mg_magefrog : public MGAbstractFrog {
public:
    MG_mg_magefrog();
    ~MG_mg_magefrog() override;

protected:
    // The difficulty's holder; the other one leaves the display.
    std::shared_ptr<platform::DisplayObject> takeRingsContainer() override;
    // Up and away, growing and fading.
    void flyOnSkip(platform::Tween& tween, const frog::Spider& spider) override;
};
