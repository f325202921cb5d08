#pragma once
// Run-time flags of the game: difficulty, hint button and text, interface visibility,
// tutorial wish, effects volume and the delayed actions still waiting. Read and
// written directly by every subsystem; never instantiated.
#include <memory>
#include <string>

#include "Core/Consts.h"
#include "Core/ObjectList.h"

class Action;

class Variables {
public:
    Variables() = delete;

    // true is normal, false is casual.
    static inline bool difficultNorm = false;
    // Saved under "hintHidden", which holds this visibility and not its opposite.
    static inline bool hintButtonVisible = true;
    static inline std::string hintMessage = "";
    static inline double hint_timeout = -1;
    static inline bool interfaceVisible = true;
    static inline bool showTutorial = true;
    static inline bool showClickFloodMessage = true;
    static inline bool collectibleShown = false;
    static inline bool showDiaryPreview = Consts::instance().DEFAULT_SHOW_DIARY_PREVIEW_VALUE;
    static inline double soundVolume = 0.5;
    // Scripted zooms are skipped on a slow device.
    static inline bool slowCPU = false;
    // Delayed script actions waiting on the interface clock.
    static inline ObjectList<std::shared_ptr<Action>> runningTweens;
};
