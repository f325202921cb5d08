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

class ISceneMovie;
class Scene;
class UIInventoryItem;
class SubTitleSet;

class EngineVars {
public:
    EngineVars() = delete;

    // Engine objects. The controller creates and advances both clocks; timed locks,
    // sound retries and delayed script actions run on the interface clock.
    static inline std::shared_ptr<platform::AnimationClock> interfaceJuggler;
    static inline std::shared_ptr<platform::AnimationClock> sceneJuggler;
    // The layer on which found objects fly and the click-flood particles play.
    static inline std::shared_ptr<platform::DisplayObjectContainer> animationPlace =
        std::make_shared<platform::DisplayObjectContainer>();
    // The interface library "ui_ingame", set by the controller once it has loaded.
    static inline std::shared_ptr<platform::anim::Library> interfaceLibrary;
    // The sound effects loaded during play, apart from the start-up store.
    static inline std::shared_ptr<platform::AssetStore> soundAssets = std::make_shared<platform::AssetStore>();
    // The click-flood particle system: none until the scene view first needs it, then kept.
    static inline std::shared_ptr<platform::ParticleSystem> floodParticle;
    static inline std::shared_ptr<ObjectList<std::shared_ptr<SubTitleSet>>> subtitlesSets;
    static inline bool subtitlesInitialized = false;
    // Mirrors of the controller's current scene view, written by its setter.
    static inline std::shared_ptr<Scene> currentScene;
    static inline std::shared_ptr<ISceneMovie> currentSceneMovie;
    static inline IdableObjectList<IdableObject> visibleItemsInHO;
    static inline std::shared_ptr<UIInventoryItem> inventoryItemInHand;
    static inline double dx = 0;
    static inline double dy = 0;

    // Fields that later subsystems need (hint, nextHint) are
    // added here by the code that owns them.
    // The hidden-object scene shown has been completed; cleared as one loads.
    static inline bool hoDone = false;
    // Ids of the scenes' "particle" items, appended as chapters are read.
    static inline StringList particles;

    // Hint and difficulty switches: the outputs of the presets.
    static inline double HINT_TIME = 0;
    static inline double SKIP_TIME = 0;
    static inline bool SHOW_HINT = true;
    static inline bool SHOW_SKIP = true;
    static inline bool SHOW_GLINT = true;
    static inline bool SHOW_HO_SILHOUETTE = true;
    static inline bool COLORIZE_HIDDEN = true;
    // 1000000 stands for no limit.
    static inline int FLOOD_MAXIMAL_CLICKS = 4;
    static inline double hint_ho_modify = 0;
    static inline double hint_mg_modify = 0;
    static inline double hint_quest_modify = 0;

    // Extended normal difficulty. Setting it also sets SHOW_HINT and SHOW_SKIP to the
    // opposite value.
    static bool difficulty_norm_extended() { return difficultyNormExtended_; }
    static void difficulty_norm_extended(bool value);

    // Custom difficulty.
    static inline bool custom_difficulty = false;
    static inline bool custom_casual_glints = true;
    static inline double custom_hint_charge_time = Consts::instance().HINT_TIME_CASUAL;
    static inline double custom_skip_charge_time = Consts::instance().SKIP_TIME_CASUAL;
    static inline bool custom_ho_penalty = false;
    static inline bool custom_ho_silhouette = true;
    static inline bool custom_ho_glow = true;

    // Applies the custom, casual or normal preset (in that order of precedence).
    static void setDifficultyNorm();
    // The six custom values back to their initial values.
    static void resetCustomSettings();

    // Volumes and story state. The music volume's setter logs the old value first.
    static double musicVolume() { return musicVolume_; }
    static void musicVolume(double value);
    static inline double voVolume = 0.5;
    static inline std::string diaryTask = "";
    static inline std::string diaryTaskComment = "";
    static inline StringList shownTexts;
    static inline bool saveFrozen = false;
    static inline bool rated = false;

private:
    static inline bool difficultyNormExtended_ = false;
    static inline double musicVolume_ = 0.5;
};
