/*
 * Checks Action by itself: its defaults, how parameters are read and replaced, the two tests that
 * decide whether it may fire, and how it is filled from XML. Most cases build an Action by hand,
 * while the last test goes through readFromXML. Where variables or short names matter, useScript
 * installs SCRIPT first, because parameter reads, conditions and name translation all depend on
 * it.
 */
#include "Core/Action.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ScriptFixture.h"

namespace {
// The row with an empty type must not turn show_object into an empty name; the diary passes over
// such rows.
const char* SCRIPT = R"(<xml>
    <VAR name="VAR_ITEM" value="lamp"/>
    <VAR name="VAR_N" value="3"/>
    <actions_diary>
        <action type="set_variable" shortType="setv"/>
        <action type="" shortType="show_object"/>
        <action type="show_object" shortType="show"/>
    </actions_diary>
</xml>)";
}

using ActionTest = ScriptFixture;

// The -1 of repeatCount and delay is also what remains after reading an element without those
// attributes. With no conditions at all, the action may fire.
TEST_F(ActionTest, DefaultsOfANewAction) {
    Action a("show_object");
    EXPECT_EQ(a.type, "show_object");
    EXPECT_EQ(a.id(), "");
    EXPECT_EQ(a.paramCount(), 0);
    EXPECT_TRUE(a.enabled);
    EXPECT_EQ(a.repeatCount, -1);
    EXPECT_EQ(a.probability, 1);
    EXPECT_EQ(a.delay, -1);
    EXPECT_FALSE(a.blocker);
    EXPECT_FALSE(a.fired);
    EXPECT_TRUE(a.needSave);
    EXPECT_FALSE(a.isFromSave);
    EXPECT_TRUE(a.owner.isNull());
    EXPECT_TRUE(a.sender.isNull());
    EXPECT_TRUE(a.canFireAccordingToConditions());
}

// A parameter that names a variable is read as its value, with case respected, so VAR_ITEM gives
// lamp but var_item stays as it is. set_variable keeps the raw text because it needs the name of
// its target, and setv counts as the same type through the diary.
TEST_F(ActionTest, ParametersAreReadThroughVariablesExceptForSetVariable) {
    useScript(SCRIPT);
    struct Case {
        std::string type, stored, read;
    } cases[] = {
        {"show_object", "VAR_ITEM", "lamp"},
        {"show", "VAR_ITEM", "lamp"},
        {"show_object", "lamp", "lamp"},
        {"show_object", "var_item", "var_item"},
        {"set_variable", "VAR_ITEM", "VAR_ITEM"},
        {"setv", "VAR_ITEM", "VAR_ITEM"},
        {"", "VAR_N", "3"},
    };
    for (const auto& c : cases) {
        Action a(c.type);
        a.addParameter(c.stored);
        EXPECT_EQ(a.getParameter(0), c.read) << c.type << " " << c.stored;
        // An index outside the list, on either side, reads as empty text.
        EXPECT_EQ(a.getParameter(1), "") << c.type;
        EXPECT_EQ(a.getParameter(-1), "") << c.type;
    }

    // Nothing is cached: the value is the variable's at each read.
    Action a("show_object");
    a.addParameter("VAR_N");
    vars().getVariableByName("VAR_N")->incForString("+1");
    EXPECT_EQ(a.getParameter(0), "4");
}

// An index equal to the count appends, a lower one replaces and a higher one does nothing: on an
// empty action index 1 is dropped, while index 0 adds the first parameter.
TEST_F(ActionTest, SetParameterReplacesOrAppendsAtTheEnd) {
    Action a;
    a.setParameter(1, "gap");  // past the end: ignored
    EXPECT_EQ(a.paramCount(), 0);
    a.setParameter(0, "first");
    a.addParameter("second");
    a.setParameter(0, "one");
    EXPECT_EQ(a.paramCount(), 2);
    EXPECT_EQ(a.getParameter(0), "one");
    EXPECT_EQ(a.getParameter(1), "second");
}

TEST_F(ActionTest, ConditionsMustAllHold) {
    useScript(SCRIPT);
    Action a;
    // The text splits at the semicolon into two expressions, 3 = 3 and lamp ! box, both true.
    // Variables are looked up at each check, so setting VAR_ITEM to box makes the second one
    // false.
    for (auto& e : Expression::parseConditions("VAR_N = 3; VAR_ITEM ! box")) a.addCondition(e);
    EXPECT_TRUE(a.canFireAccordingToConditions());
    vars().setVarValue("VAR_ITEM", "box");
    EXPECT_FALSE(a.canFireAccordingToConditions());
}

// A chance of 0 or less gives no runs and 1 or more gives a run each time. For 0.5 the mean is
// 1000 with a standard deviation of about 22, so the margin of 150 is over six deviations and
// chance alone practically does not fail the test.
TEST_F(ActionTest, ProbabilityDrawsBelowTheChance) {
    struct Case {
        double probability;
        int minRuns, maxRuns;
    } cases[] = {{0, 0, 0}, {-1, 0, 0}, {1, 2000, 2000}, {2, 2000, 2000}, {0.5, 850, 1150}};
    for (const auto& c : cases) {
        Action a;
        a.probability = c.probability;
        int runs = 0;
        for (int i = 0; i < 2000; ++i) runs += a.canFireAccordingToProbability();
        EXPECT_GE(runs, c.minRuns) << c.probability;
        EXPECT_LE(runs, c.maxRuns) << c.probability;
    }
}

TEST_F(ActionTest, ReadingAnActionElement) {
    useScript(SCRIPT);
    pugi::xml_document doc;
    doc.load_string(R"(<e>
        <action id="a1" type="show" param0="VAR_ITEM" param2="x"/>
        <action type="play_sound" enabled="false" repeatCount="2.5" probability="0.25" delay=" 500 "
                blocker="1" target_chapter="ch2" conditions="VAR_N more 2;VAR_MISSING = 1" targetScene="s"/>
        <action type="a" enabled="yes" repeatCount="" probability="half" blocker="maybe" conditions="">
            <inner type="b" conditions="VAR_N = 3"><deeper type="c"/></inner>
        </action>
    </e>)");
    auto it = doc.child("e").children("action").begin();
    auto first = Action::readFromXML(*it++);
    EXPECT_EQ(first->id(), "a1");
    EXPECT_EQ(first->type, "show");  // short names are translated only when the action runs
    // Five parameters are stored although two are given. The gaps are kept as empty text, so
    // param2 is still found at index 2.
    EXPECT_EQ(first->paramCount(), 5);
    EXPECT_EQ(first->getParameter(0), "lamp");
    EXPECT_EQ(first->getParameter(1), "");
    EXPECT_EQ(first->getParameter(2), "x");
    EXPECT_EQ(first->szConditions, "");
    EXPECT_TRUE(first->conditions.empty());
    EXPECT_EQ(first->repeatCount, -1);
    EXPECT_EQ(first->delay, -1);

    auto second = Action::readFromXML(*it++);
    EXPECT_FALSE(second->enabled);
    EXPECT_EQ(second->repeatCount, 2.5);
    EXPECT_EQ(second->probability, 0.25);
    // Spaces around the number do not stop it from being read.
    EXPECT_EQ(second->delay, 500);
    EXPECT_TRUE(second->blocker);
    EXPECT_EQ(second->targetChapter, "ch2");
    // The attribute spelled targetScene does not fill this field, whereas target_chapter above
    // does fill targetChapter.
    EXPECT_EQ(second->targetScene, "");
    EXPECT_EQ(second->szConditions, "VAR_N more 2;VAR_MISSING = 1");
    // The source text is kept whole, but the condition on VAR_MISSING, which the script does not
    // define, yields no expression. What remains is 3 more 2, which holds.
    ASSERT_EQ(second->conditions.size(), 1u);
    EXPECT_TRUE(second->canFireAccordingToConditions());

    auto third = Action::readFromXML(*it++);
    // Attributes are gathered from the element and its nested elements in document order and
    // joined: a, b and c give abc, and the empty conditions text joined with the inner one gives
    // VAR_N = 3.
    EXPECT_EQ(third->type, "abc");
    EXPECT_TRUE(third->enabled);  // not a flag text: the default
    EXPECT_EQ(third->repeatCount, -1);
    EXPECT_EQ(third->probability, 1);  // not a number: the default stays
    EXPECT_FALSE(third->blocker);
    EXPECT_EQ(third->szConditions, "VAR_N = 3");
    EXPECT_EQ(third->conditions.size(), 1u);
}
