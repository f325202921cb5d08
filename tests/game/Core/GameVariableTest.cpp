/*
 * Checks how a GameVariable, which keeps its value as text, is read as a number, increased and
 * read back under the difficulty switch. The first two tests run tables of texts, each row on a
 * new variable. Reading can depend on the global Variables::difficultNorm, so that switch is set
 * before the read under test.
 */
#include "Core/GameVariable.h"

#include <gtest/gtest.h>

#include "Core/Variables.h"
#include "ScriptFixture.h"

using GameVariableTest = ScriptFixture;

TEST_F(GameVariableTest, NumericTexts) {
    // An empty text is numeric and gives 0, while text that is not numeric also gives 0, so only
    // isNumeric tells the two apart.
    struct Case {
        std::string text;
        bool numeric;
        double number;
    } cases[] = {
        {"", true, 0},       {"0", true, 0},          {" 12 ", true, 12},   {"-2.5e1", true, -25},
        {"0x1F", true, 31},  {"true", false, 0},      {"1a", false, 0},     {"1,5", false, 0},
        {"abc", false, 0},
    };
    for (const auto& c : cases) {
        GameVariable v("V", c.text);
        EXPECT_EQ(v.isNumeric(), c.numeric) << c.text;
        EXPECT_EQ(v.getNumeric(), c.number) << c.text;
    }
}

TEST_F(GameVariableTest, Increments) {
    // Two numeric sides are added and the sum is written in decimal: 0x10 by +1 gives 17. With
    // other text the sides may be joined, as abc by +1 gives abc+1, yet 5 by +x stays 5.
    struct Case {
        std::string start, by, result;
    } cases[] = {
        {"5", "+3", "8"},      {"5", "-2", "3"},        {"", "+2", "2"},      {"abc", "+1", "abc+1"},
        {"5", "+x", "5"},      {"2.5", "+0.25", "2.75"}, {"0x10", "+1", "17"}, {"0.1", "0.2", "0.30000000000000004"},
        {"abc", "", "abc"},    {"", "abc", ""},
    };
    for (const auto& c : cases) {
        GameVariable v("V", c.start);
        v.incForString(c.by);
        EXPECT_EQ(v.value(), c.result) << c.start << " by " << c.by;
    }

    GameVariable counter("VAR_ACHIEVEMENTS_EARNED", "0");
    counter.incForNum(1);
    counter.incForNum(1);
    EXPECT_EQ(counter.value(), "2");

    // The other side is read through its value, so the tutorial rule applies to it.
    Variables::difficultNorm = true;
    GameVariable text("T", "x");
    GameVariable tutor(GameVariable::TUTORIAL_WISH, "true");
    text.inc(tutor);
    EXPECT_EQ(text.value(), "xfalse");
}

TEST_F(GameVariableTest, TutorialWishReadsFalseInNormalDifficulty) {
    GameVariable tutor(GameVariable::TUTORIAL_WISH, "true");
    GameVariable other("VAR_OTHER", "true");

    Variables::difficultNorm = false;
    EXPECT_EQ(tutor.value(), "true");
    EXPECT_EQ(tutor.storedValue(), "true");

    // storedValue has to be checked before value, because that read is what fixes the answer at
    // false.
    Variables::difficultNorm = true;
    EXPECT_EQ(other.value(), "true");
    EXPECT_EQ(tutor.storedValue(), "true");  // nothing happens until it is read
    EXPECT_EQ(tutor.value(), "false");

    // The answer sticks once given.
    Variables::difficultNorm = false;
    EXPECT_EQ(tutor.value(), "false");
}
