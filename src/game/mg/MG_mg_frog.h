#pragma once
// The frog: it turns to the finger and shoots its tongue at floating spiders past the web
// strands of two turning rings; a strand stops the tongue, a spider near its tip is
// pulled back and eaten. No spider left wins.
#include "mg/MGAbstractFrog.h"

class MG_mg_frog : public MGAbstractFrog {
public:
    MG_mg_frog();
    ~MG_mg_frog() override;

protected:
    std::shared_ptr<platform::DisplayObject> takeRingsContainer() override;
    // Back into the frog's mouth.
    void flyOnSkip(platform::Tween& tween, const frog::Spider& spider) override;
};
