#pragma once
// Run-time flags of the game: difficulty, hint button and text, interface visibility,
// tutorial wish, effects volume and the delayed actions still waiting. Read and
// written directly by every subsystem; never instantiated.
#include <memory>
#include <string>

#include "Core/Consts.h"
#include "Core/ObjectList.h"

class Action;

// Every field once (type, name, value at program start), shared by the declarations
// and resetToDefaults(). A new field goes here.
#define QF_VARIABLES_FIELDS(X) \
    /* true is normal, false is casual. */ \
    X(bool, difficultNorm, false) \
    /* Saved under "hintHidden", which holds this visibility and not its opposite. */ \
    X(bool, hintButtonVisible, true) \
    X(std::string, hintMessage, "") \
    X(double, hint_timeout, -1) \
    X(bool, interfaceVisible, true) \
    X(bool, showTutorial, true) \
    X(bool, showClickFloodMessage, true) \
    X(bool, collectibleShown, false) \
    X(bool, showDiaryPreview, Consts::instance().DEFAULT_SHOW_DIARY_PREVIEW_VALUE) \
    X(double, soundVolume, 0.5) \
    /* Scripted zooms are skipped on a slow device. */ \
    X(bool, slowCPU, false) \
    /* Delayed script actions waiting on the interface clock. */ \
    X(ObjectList<std::shared_ptr<Action>>, runningTweens, {})

#ifndef QF_GLOBAL_DECLARE
#define QF_GLOBAL_DECLARE(type, name, initial) static inline type name = initial;
#endif

class Variables {
public:
    Variables() = delete;

    QF_VARIABLES_FIELDS(QF_GLOBAL_DECLARE)

    // Every field back to its value at program start.
    static void resetToDefaults();
};
