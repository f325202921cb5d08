/*
 * Checks the static settings in EngineVars and Variables: their start values, the difficulty
 * presets worked out from them, and the setters that have side effects. These statics are shared
 * by the whole process, so a value left by one test would reach the next. The first test therefore
 * dirties them before resetting, and the others run in a fixture that resets them before and
 * after. The preset tests write the input settings first, then call setDifficultyNorm and read the
 * resulting times and switches.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/Action.h"
#include "Core/EngineVars.h"
#include "Core/SubTitleSet.h"
#include "Core/Variables.h"
#include "Tracer.h"

namespace {

// A value other than the initial one in every field, as a played game leaves them.
void scribbleOverGlobals() {
    // The clocks, the particle system and the subtitle sets are null after a reset, so they need a
    // new object here to differ from their start state.
    EngineVars::interfaceJuggler = std::make_shared<platform::AnimationClock>();
    EngineVars::sceneJuggler = std::make_shared<platform::AnimationClock>();
    // animationPlace and soundAssets are used without being assigned, so both must already point
    // to an object when this helper runs. A reset leaves them non-null but empty, which is why
    // they get a child and a queued sound instead of a new pointer.
    EngineVars::animationPlace->addChild(std::make_shared<platform::DisplayObjectContainer>());
    EngineVars::soundAssets->enqueue("sound/fx/click.mp3");
    EngineVars::floodParticle = std::make_shared<platform::ParticleSystem>(platform::ParticleSettings{}, nullptr);
    EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
    EngineVars::subtitlesInitialized = true;
    EngineVars::visibleItemsInHO.add(std::make_shared<IdableObject>());
    EngineVars::dx = 12;
    EngineVars::dy = 20;
    EngineVars::particles.add("sparks");
    EngineVars::HINT_TIME = EngineVars::SKIP_TIME = 60000;
    EngineVars::SHOW_HINT = EngineVars::SHOW_SKIP = EngineVars::SHOW_GLINT = false;
    EngineVars::SHOW_HO_SILHOUETTE = EngineVars::COLORIZE_HIDDEN = false;
    EngineVars::FLOOD_MAXIMAL_CLICKS = 8;
    EngineVars::hint_ho_modify = EngineVars::hint_mg_modify = EngineVars::hint_quest_modify = 3;
    // This is a setter call, not an assignment: passing true also turns SHOW_HINT and SHOW_SKIP
    // off. Both are already false from the lines above, so the call does not disturb them.
    EngineVars::difficulty_norm_extended(true);
    // The custom switches do not share one start value, so each group is set to the opposite of
    // its own: these two start as false, the three on the next line as true.
    EngineVars::custom_difficulty = EngineVars::custom_ho_penalty = true;
    EngineVars::custom_casual_glints = EngineVars::custom_ho_silhouette = EngineVars::custom_ho_glow = false;
    EngineVars::custom_hint_charge_time = EngineVars::custom_skip_charge_time = 1;
    EngineVars::musicVolume(0.9);
    EngineVars::voVolume = 0.1;
    EngineVars::diaryTask = "TASK";
    EngineVars::diaryTaskComment = "COMMENT";
    EngineVars::shownTexts.add("TUTOR_1");
    EngineVars::saveFrozen = EngineVars::rated = true;
    Variables::difficultNorm = true;
    Variables::hintButtonVisible = Variables::interfaceVisible = Variables::showTutorial = false;
    Variables::showClickFloodMessage = false;
    Variables::collectibleShown = Variables::showDiaryPreview = true;
    Variables::hintMessage = "HINT";
    Variables::hint_timeout = 500;
    Variables::soundVolume = 0.2;
    Variables::runningTweens.add(std::make_shared<Action>());
}

}  // namespace

// The values every field has at program start; the reset gives the same ones.
TEST(GlobalStateDefaults, InitialValues) {
    // Dirtying the fields first is what gives the checks their force. Without it, a field that the
    // reset forgets would still hold its start value and pass. A new field needs a line in the
    // helper as well as a check below.
    scribbleOverGlobals();
    EngineVars::resetToDefaults();
    Variables::resetToDefaults();
    EXPECT_EQ(EngineVars::HINT_TIME, 0);
    EXPECT_EQ(EngineVars::FLOOD_MAXIMAL_CLICKS, 4);
    EXPECT_EQ(EngineVars::voVolume, 0.5);
    EXPECT_EQ(EngineVars::dx, 0);
    EXPECT_FALSE(EngineVars::saveFrozen);
    EXPECT_FALSE(EngineVars::subtitlesInitialized);
    EXPECT_EQ(EngineVars::diaryTask, "");
    EXPECT_EQ(Variables::hint_timeout, -1);
    EXPECT_TRUE(Variables::hintButtonVisible);
    EXPECT_TRUE(Variables::interfaceVisible);
    EXPECT_TRUE(Variables::showTutorial);
    EXPECT_TRUE(Variables::showClickFloodMessage);
    EXPECT_FALSE(Variables::collectibleShown);
    EXPECT_FALSE(Variables::showDiaryPreview);
    EXPECT_EQ(Variables::soundVolume, 0.5);
    EXPECT_EQ(Variables::runningTweens.count(), 0);
    // ASSERT stops the test when the pointer is null, since the next line dereferences it. The
    // same holds for animationPlace.
    ASSERT_TRUE(EngineVars::soundAssets);
    EXPECT_EQ(EngineVars::soundAssets->queuedCount(), 0u);
    ASSERT_TRUE(EngineVars::animationPlace);
    EXPECT_EQ(EngineVars::animationPlace->numChildren(), 0);
    EXPECT_FALSE(EngineVars::interfaceJuggler);
    EXPECT_FALSE(EngineVars::sceneJuggler);
    EXPECT_FALSE(EngineVars::floodParticle);
    EXPECT_EQ(EngineVars::particles.count(), 0);
    EXPECT_FALSE(EngineVars::interfaceLibrary);
    EXPECT_FALSE(EngineVars::currentSceneMovie);

    // Every other switch and value, so that a wrong start value cannot pass unseen.
    struct Number {
        // The name is printed when a check fails, because all rows share one EXPECT line. The
        // values are copied when the array is built, so it must stand after the two resets.
        const char* name;
        double value, expected;
    } numbers[] = {
        {"SKIP_TIME", EngineVars::SKIP_TIME, 0},
        {"dy", EngineVars::dy, 0},
        {"hint_ho_modify", EngineVars::hint_ho_modify, 0},
        {"hint_mg_modify", EngineVars::hint_mg_modify, 0},
        {"hint_quest_modify", EngineVars::hint_quest_modify, 0},
        {"custom_hint_charge_time", EngineVars::custom_hint_charge_time, 30 * 1000},
        {"custom_skip_charge_time", EngineVars::custom_skip_charge_time, 30 * 1000},
        {"musicVolume", EngineVars::musicVolume(), 0.5},
    };
    for (const auto& n : numbers) EXPECT_EQ(n.value, n.expected) << n.name;
    struct Flag {
        const char* name;
        bool value, expected;
    } flags[] = {
        {"SHOW_HINT", EngineVars::SHOW_HINT, true},
        {"SHOW_SKIP", EngineVars::SHOW_SKIP, true},
        {"SHOW_GLINT", EngineVars::SHOW_GLINT, true},
        {"SHOW_HO_SILHOUETTE", EngineVars::SHOW_HO_SILHOUETTE, true},
        {"COLORIZE_HIDDEN", EngineVars::COLORIZE_HIDDEN, true},
        {"difficulty_norm_extended", EngineVars::difficulty_norm_extended(), false},
        {"custom_difficulty", EngineVars::custom_difficulty, false},
        {"custom_casual_glints", EngineVars::custom_casual_glints, true},
        {"custom_ho_penalty", EngineVars::custom_ho_penalty, false},
        {"custom_ho_silhouette", EngineVars::custom_ho_silhouette, true},
        {"custom_ho_glow", EngineVars::custom_ho_glow, true},
        {"rated", EngineVars::rated, false},
        {"difficultNorm", Variables::difficultNorm, false},
    };
    for (const auto& f : flags) EXPECT_EQ(f.value, f.expected) << f.name;
    EXPECT_EQ(EngineVars::diaryTaskComment, "");
    EXPECT_EQ(EngineVars::shownTexts.count(), 0);
    EXPECT_EQ(EngineVars::visibleItemsInHO.count(), 0);
    EXPECT_FALSE(EngineVars::inventoryItemInHand);
    EXPECT_FALSE(EngineVars::subtitlesSets);
    EXPECT_EQ(Variables::hintMessage, "");
}

namespace {

// Gives each test the start values and puts them back afterwards, so that tests neither depend on
// their order nor leave changed statics for other suites in the same process.
class GlobalState : public ::testing::Test {
protected:
    void SetUp() override {
        EngineVars::resetToDefaults();
        Variables::resetToDefaults();
    }
    void TearDown() override { SetUp(); }
};

}  // namespace

TEST_F(GlobalState, DifficultyPresets) {
    // The fields from custom to silhouette are the inputs, and those from hint onwards are the
    // expected results. The silhouette setting appears on both sides because a preset can override
    // it: the normal row passes true and expects false.
    struct Case {
        const char* name;
        bool custom, normal;
        double customHint, customSkip;
        bool penalty, glow, glints, silhouette;
        double hint, skip;
        bool colorize, showGlint;
        int flood;
        bool silhouetteOut, showHint, showSkip;
    } cases[] = {
        {"casual", false, false, 0, 0, false, true, true, true, 30000, 30000, true, true, 8, true, true, true},
        {"normal", false, true, 0, 0, false, true, true, true, 60000, 60000, false, false, 4, false, true, true},
        {"custom wins over normal", true, true, 45000, 20000, true, false, false, false, 45000, 20000, false, false,
         4, false, true, true},
        {"custom without penalty", true, false, 30000, 30000, false, true, true, true, 30000, 30000, true, true,
         1000000, true, true, true},
        {"custom hint off", true, false, -1, 30000, false, true, true, true, -1, 30000, true, true, 1000000, true,
         false, true},
        {"custom skip off", true, false, 30000, -1, false, true, true, true, 30000, -1, true, true, 1000000, true,
         true, false},
    };
    for (const auto& c : cases) {
        // The reset between rows is needed because setDifficultyNorm does not turn SHOW_HINT or
        // SHOW_SKIP back on. Without it, the row with hint time -1 would leave SHOW_HINT false,
        // and the following row, which expects true, would fail.
        SetUp();
        EngineVars::custom_difficulty = c.custom;
        Variables::difficultNorm = c.normal;
        EngineVars::custom_hint_charge_time = c.customHint;
        EngineVars::custom_skip_charge_time = c.customSkip;
        EngineVars::custom_ho_penalty = c.penalty;
        EngineVars::custom_ho_glow = c.glow;
        EngineVars::custom_casual_glints = c.glints;
        EngineVars::custom_ho_silhouette = c.silhouette;
        // Runs after all the inputs are in place, since the results are computed from them. With
        // custom on, the times are taken over as they are, 45000 and 20000 in the third row, even
        // though normal is set too. With custom off they are ignored: the normal row passes 0 and
        // expects 60000.
        EngineVars::setDifficultyNorm();
        EXPECT_EQ(EngineVars::HINT_TIME, c.hint) << c.name;
        EXPECT_EQ(EngineVars::SKIP_TIME, c.skip) << c.name;
        EXPECT_EQ(EngineVars::COLORIZE_HIDDEN, c.colorize) << c.name;
        EXPECT_EQ(EngineVars::SHOW_GLINT, c.showGlint) << c.name;
        EXPECT_EQ(EngineVars::FLOOD_MAXIMAL_CLICKS, c.flood) << c.name;
        EXPECT_EQ(EngineVars::SHOW_HO_SILHOUETTE, c.silhouetteOut) << c.name;
        EXPECT_EQ(EngineVars::SHOW_HINT, c.showHint) << c.name;
        EXPECT_EQ(EngineVars::SHOW_SKIP, c.showSkip) << c.name;
    }
}

TEST_F(GlobalState, PresetsLeaveTheHintAndSkipWishesAloneExceptForMinusOne) {
    // Starting from false shows whether a preset writes these switches at all; with their start
    // value of true, a preset that wrongly turned them on would go unnoticed.
    EngineVars::SHOW_HINT = false;
    EngineVars::SHOW_SKIP = false;
    EngineVars::setDifficultyNorm();  // casual
    Variables::difficultNorm = true;
    EngineVars::setDifficultyNorm();  // normal after casual
    EXPECT_FALSE(EngineVars::SHOW_HINT);
    EXPECT_FALSE(EngineVars::SHOW_SKIP);
    // difficultNorm is still true here, but the custom setting takes precedence. Both custom times
    // hold 30000 from the fixture's reset, so the -1 case is not touched.
    EngineVars::custom_difficulty = true;
    EngineVars::setDifficultyNorm();  // custom with other times than -1
    EXPECT_FALSE(EngineVars::SHOW_HINT);
    EXPECT_FALSE(EngineVars::SHOW_SKIP);
}

TEST_F(GlobalState, ResetCustomSettingsRestoresTheSixInitialValues) {
    // Set to true so that the check after the reset can tell an untouched switch from one put back
    // to its start value of false.
    EngineVars::custom_difficulty = true;
    EngineVars::custom_casual_glints = false;
    EngineVars::custom_hint_charge_time = 5;
    EngineVars::custom_skip_charge_time = 6;
    EngineVars::custom_ho_penalty = true;
    EngineVars::custom_ho_silhouette = false;
    EngineVars::custom_ho_glow = false;
    EngineVars::resetCustomSettings();
    EXPECT_TRUE(EngineVars::custom_difficulty);  // not one of the six
    EXPECT_TRUE(EngineVars::custom_casual_glints);
    EXPECT_EQ(EngineVars::custom_hint_charge_time, 30000);
    EXPECT_EQ(EngineVars::custom_skip_charge_time, 30000);
    EXPECT_FALSE(EngineVars::custom_ho_penalty);
    EXPECT_TRUE(EngineVars::custom_ho_silhouette);
    EXPECT_TRUE(EngineVars::custom_ho_glow);
}

TEST_F(GlobalState, ExtendedNormalDifficultySwitchesHintAndSkip) {
    // With an argument the function sets the value, without one it reads it. Setting it also
    // writes the opposite value to SHOW_HINT and SHOW_SKIP, in both directions, unlike the
    // presets, which never turn them back on.
    EngineVars::difficulty_norm_extended(true);
    EXPECT_TRUE(EngineVars::difficulty_norm_extended());
    EXPECT_FALSE(EngineVars::SHOW_HINT);
    EXPECT_FALSE(EngineVars::SHOW_SKIP);
    EngineVars::difficulty_norm_extended(false);
    EXPECT_FALSE(EngineVars::difficulty_norm_extended());
    EXPECT_TRUE(EngineVars::SHOW_HINT);
    EXPECT_TRUE(EngineVars::SHOW_SKIP);
}

TEST_F(GlobalState, MusicVolumeSetterLogsTheOldValue) {
    // Fixes the old value that the log must show. The tracer is cleared after this call, so the
    // buffer searched below holds only what the change to 0.8 wrote. Logging the new value instead
    // would give 0.8 and the search for 0.5 would fail.
    EngineVars::musicVolume(0.5);
    Tracer::resetForTests();
    EngineVars::musicVolume(0.8);
    EXPECT_NE(Tracer::buffer().find("musicVolume() 0.5"), std::string::npos) << Tracer::buffer();
    EXPECT_EQ(EngineVars::musicVolume(), 0.8);
    EngineVars::musicVolume(0.5);
}
