/*
 * Sets up the shared frog game with its own values and sounds, and supplies two hooks: where the
 * rings hang and where a spider flies on a skip.
 */
#include "mg/MG_mg_frog.h"

#include <numbers>

#include "mg/frog/Spider.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Tween.h"

MG_mg_frog::MG_mg_frog()
    : MGAbstractFrog({.id = "mg_frog",
                      .tonguestep = 15,
                      .shotSound = "bgn_snd_MGbar_frog_shot.mp3",
                      .catchSound = "bgn_snd_MGbar_hit_spider.mp3",
                      .caughtGlow = 0xFF0000,
                      .webs = true,
                      .carriesOff = false,
                      .spiderRadius = 65,
                      .spiderRotaR = 40 * std::numbers::pi / 180}) {}

MG_mg_frog::~MG_mg_frog() = default;

std::shared_ptr<platform::DisplayObject> MG_mg_frog::takeRingsContainer() {
    auto holder = getChildByName("i_rings_container");
    // The lack is reported, but null is still returned.
    if (!holder) missing("i_rings_container");
    return holder;
}

void MG_mg_frog::flyOnSkip(platform::Tween& tween, const frog::Spider& spider) {
    // Without a frog the target is the spider's own position, so it stays put.
    tween.moveTo(frogMc ? frogMc->x() : spider.mc->x(), frogMc ? frogMc->y() : spider.mc->y());
}
