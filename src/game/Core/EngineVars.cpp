/*
 * Implements the setters with side effects, the difficulty presets and the full reset, all on
 * static fields. The presets copy their inputs (the custom_ fields, or constants chosen by
 * Variables::difficultNorm) into the output switches. Nothing here recomputes the outputs when an
 * input changes, so setDifficultyNorm() has to be called again after such a change.
 */
#include "Core/EngineVars.h"

#include "Core/Variables.h"
#include "Tracer.h"

void EngineVars::difficulty_norm_extended(bool value) {
    SHOW_HINT = !value;
    SHOW_SKIP = !value;
    difficultyNormExtended_ = value;
}

void EngineVars::musicVolume(double value) {
    // Logged before the assignment, while the old value is still there.
    Tracer::show("musicVolume()", musicVolume_);
    musicVolume_ = value;
}

void EngineVars::setDifficultyNorm() {
    const Consts& c = Consts::instance();
    // Custom settings are tested first, so Variables::difficultNorm has no effect while they are
    // on.
    if (custom_difficulty) {
        HINT_TIME = custom_hint_charge_time;
        SKIP_TIME = custom_skip_charge_time;
        COLORIZE_HIDDEN = custom_ho_glow;
        SHOW_GLINT = custom_casual_glints;
        FLOOD_MAXIMAL_CLICKS = custom_ho_penalty ? c.FLOOD_MAXIMAL_CLICKS_NORMAL : 1000000;
        SHOW_HO_SILHOUETTE = custom_ho_silhouette;
        // A recharge time of -1 means the player switched the hint or the skip off.
        if (HINT_TIME == -1) SHOW_HINT = false;
        // The presets only ever clear SHOW_HINT and SHOW_SKIP; difficulty_norm_extended(false) is
        // what turns both on.
        if (SKIP_TIME == -1) SHOW_SKIP = false;
    } else if (!Variables::difficultNorm) {
        HINT_TIME = c.HINT_TIME_CASUAL;
        SKIP_TIME = c.SKIP_TIME_CASUAL;
        COLORIZE_HIDDEN = true;
        SHOW_GLINT = true;
        FLOOD_MAXIMAL_CLICKS = c.FLOOD_MAXIMAL_CLICKS_CASUAL;
        SHOW_HO_SILHOUETTE = true;
    } else {
        HINT_TIME = c.HINT_TIME_NORMAL;
        SKIP_TIME = c.SKIP_TIME_NORMAL;
        COLORIZE_HIDDEN = false;
        SHOW_GLINT = false;
        FLOOD_MAXIMAL_CLICKS = c.FLOOD_MAXIMAL_CLICKS_NORMAL;
        SHOW_HO_SILHOUETTE = false;
    }
}

// Leaves custom_difficulty and the output switches alone; the restored values take effect at the
// next setDifficultyNorm() with custom difficulty on.
void EngineVars::resetCustomSettings() {
    const Consts& c = Consts::instance();
    custom_casual_glints = true;
    custom_hint_charge_time = c.HINT_TIME_CASUAL;
    custom_skip_charge_time = c.SKIP_TIME_CASUAL;
    custom_ho_penalty = false;
    custom_ho_silhouette = true;
    custom_ho_glow = true;
}

void EngineVars::resetToDefaults() {
// Turns each entry of the field lists into an assignment: X(double, dx, 0) becomes dx = 0;
#define QF_ENGINEVARS_RESET(type, name, initial) name = initial;
    QF_ENGINEVARS_FIELDS(QF_ENGINEVARS_RESET)
    QF_ENGINEVARS_PRIVATE_FIELDS(QF_ENGINEVARS_RESET)
#undef QF_ENGINEVARS_RESET
}
