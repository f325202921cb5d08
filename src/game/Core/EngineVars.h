#pragma once
// Engine-level state shared by every subsystem: the clocks and layers the controller
// publishes, the hint and difficulty switches with their presets, the volumes and the
// story state that the game save carries. Read and written directly; never instantiated.
#include <memory>
#include <string>

#include "Core/Consts.h"
#include "Core/IdableObject.h"
#include "Core/IdableObjectList.h"
#include "Core/ObjectList.h"
#include "Core/StringList.h"
#include "platform/anim/AnimationClock.h"
#include "platform/assets/AssetStore.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/particles/ParticleSystem.h"

namespace platform::anim {
class Library;
}

class Hint;
class ISceneMovie;
class Scene;
class UIInventoryItem;
class SubTitleSet;

// Every mutable field once (type, name, value at program start), so that the
// declarations and resetToDefaults() cannot drift apart. A new field goes here.
#define QF_ENGINEVARS_FIELDS(X) \
    /* Engine objects. The controller creates and advances both clocks; timed locks, */ \
    /* sound retries and delayed script actions run on the interface clock. */ \
    X(std::shared_ptr<platform::AnimationClock>, interfaceJuggler, nullptr) \
    X(std::shared_ptr<platform::AnimationClock>, sceneJuggler, nullptr) \
    /* The layer on which found objects fly and the click-flood particles play. */ \
    X(std::shared_ptr<platform::DisplayObjectContainer>, animationPlace, \
      std::make_shared<platform::DisplayObjectContainer>()) \
    /* The interface library "ui_ingame", set by the controller once it has loaded. */ \
    X(std::shared_ptr<platform::anim::Library>, interfaceLibrary, nullptr) \
    /* The sound effects loaded during play, apart from the start-up store. */ \
    X(std::shared_ptr<platform::AssetStore>, soundAssets, std::make_shared<platform::AssetStore>()) \
    /* The click-flood particle system: none until the scene view first needs it, then kept. */ \
    X(std::shared_ptr<platform::ParticleSystem>, floodParticle, nullptr) \
    X(std::shared_ptr<ObjectList<std::shared_ptr<SubTitleSet>>>, subtitlesSets, nullptr) \
    X(bool, subtitlesInitialized, false) \
    /* Mirrors of the controller's current scene view, written by its setter. */ \
    X(std::shared_ptr<Scene>, currentScene, nullptr) \
    X(std::shared_ptr<ISceneMovie>, currentSceneMovie, nullptr) \
    X(IdableObjectList<IdableObject>, visibleItemsInHO, {}) \
    X(std::shared_ptr<UIInventoryItem>, inventoryItemInHand, nullptr) \
    X(double, dx, 0) \
    X(double, dy, 0) \
    /* The hidden-object scene shown has been completed; cleared as one loads. */ \
    X(bool, hoDone, false) \
    /* A hidden-object scene has been opened in this game; kept in the save. */ \
    X(bool, firstHOWasOpened, false) \
    /* Ids of the scenes' "particle" items, appended as chapters are read. */ \
    X(StringList, particles, {}) \
    /* Hint and difficulty switches: the outputs of the presets. */ \
    X(double, HINT_TIME, 0) \
    X(double, SKIP_TIME, 0) \
    X(bool, SHOW_HINT, true) \
    X(bool, SHOW_SKIP, true) \
    X(bool, SHOW_GLINT, true) \
    X(bool, SHOW_HO_SILHOUETTE, true) \
    X(bool, COLORIZE_HIDDEN, true) \
    /* 1000000 stands for no limit. */ \
    X(int, FLOOD_MAXIMAL_CLICKS, 4) \
    X(double, hint_ho_modify, 0) \
    X(double, hint_mg_modify, 0) \
    X(double, hint_quest_modify, 0) \
    /* The chapter's current hint and the one after it, set as a chapter opens. */ \
    X(std::shared_ptr<Hint>, hint, nullptr) \
    X(std::shared_ptr<Hint>, nextHint, nullptr) \
    /* Custom difficulty. */ \
    X(bool, custom_difficulty, false) \
    X(bool, custom_casual_glints, true) \
    X(double, custom_hint_charge_time, Consts::instance().HINT_TIME_CASUAL) \
    X(double, custom_skip_charge_time, Consts::instance().SKIP_TIME_CASUAL) \
    X(bool, custom_ho_penalty, false) \
    X(bool, custom_ho_silhouette, true) \
    X(bool, custom_ho_glow, true) \
    /* Volumes and story state. */ \
    X(double, voVolume, 0.5) \
    X(std::string, diaryTask, "") \
    X(std::string, diaryTaskComment, "") \
    X(StringList, shownTexts, {}) \
    X(bool, saveFrozen, false) \
    X(bool, rated, false)

// The stores behind the two fields whose setters have side effects.
#define QF_ENGINEVARS_PRIVATE_FIELDS(X) \
    X(bool, difficultyNormExtended_, false) \
    X(double, musicVolume_, 0.5)

#ifndef QF_GLOBAL_DECLARE
#define QF_GLOBAL_DECLARE(type, name, initial) static inline type name = initial;
#endif

class EngineVars {
public:
    EngineVars() = delete;

    QF_ENGINEVARS_FIELDS(QF_GLOBAL_DECLARE)

    // Extended normal difficulty. Setting it also sets SHOW_HINT and SHOW_SKIP to the
    // opposite value.
    static bool difficulty_norm_extended() { return difficultyNormExtended_; }
    static void difficulty_norm_extended(bool value);

    // Applies the custom, casual or normal preset (in that order of precedence).
    static void setDifficultyNorm();
    // The six custom values back to their initial values.
    static void resetCustomSettings();

    // The music volume's setter logs the old value first.
    static double musicVolume() { return musicVolume_; }
    static void musicVolume(double value);

    // Every field back to its value at program start, the published objects included
    // (fresh layer and sound queue, no clocks); no setter runs, so nothing is logged.
    static void resetToDefaults();

private:
    QF_ENGINEVARS_PRIVATE_FIELDS(QF_GLOBAL_DECLARE)
};
