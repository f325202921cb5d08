/*
 * Supplies the settings of one frog game to MGAbstractFrog and overrides two of its steps, the
 * choice of the rings holder and the flight of a skipped spider.
 */
#include "mg/MG_mg_magefrog.h"

#include <numbers>

#include "mg/frog/Spider.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Tween.h"
#include "qx/QXMath.h"

namespace {
constexpr double FLY_OFF = 200;
}

MG_mg_magefrog::MG_mg_magefrog()
    : MGAbstractFrog({.id = "mg_magefrog",
                      .tonguestep = 12,
                      .shotSound = "snd_corr_MGsc05_shot.mp3",
                      .catchSound = "snd_corr_MGsc05_hit.mp3",
                      .caughtGlow = 0xFF00CC,
                      .webs = false,
                      .carriesOff = true,
                      .spiderRadius = 45,
                      .spiderRotaR = 30 * std::numbers::pi / 180}) {}

MG_mg_magefrog::~MG_mg_magefrog() = default;

std::shared_ptr<platform::DisplayObject> MG_mg_magefrog::takeRingsContainer() {
    // Normal difficulty takes the hard holder. An absent unused holder is passed over, while an
    // absent used one goes to missing().
    const std::string used = _difficultyNormal ? "i_ringsContainer_hard" : "i_ringsContainer_easy";
    const std::string unused = _difficultyNormal ? "i_ringsContainer_easy" : "i_ringsContainer_hard";
    if (auto other = getChildByName(unused)) other->removeFromParent(true);
    auto holder = getChildByName(used);
    if (!holder) missing(used);
    return holder;
}

void MG_mg_magefrog::flyOnSkip(platform::Tween& tween, const frog::Spider& spider) {
    // Draws of 0.5 and 0.25 send the spider 100 to the right and 50 up from where it stands.
    const double dx = qx::QXMath::random() * FLY_OFF, dy = -qx::QXMath::random() * FLY_OFF;
    tween.moveTo(spider.mc->x() + dx, spider.mc->y() + dy).scaleTo(2).fadeTo(0);
}
