/*
 * Checks how conditions such as "VAR_A more= 1" are parsed and evaluated. Parsing binds the
 * left-hand word to a variable object and keeps the right-hand word as text, which is looked up
 * again at each test. Both sides are compared as numbers if both read as numbers, and otherwise as
 * texts in UTF-16 order. Variables are global, so each test first installs a small script of its
 * own.
 */
#include "Core/Expression.h"

#include <gtest/gtest.h>

#include "Core/Variables.h"
#include "ScriptFixture.h"
#include "Tracer.h"

using ExpressionTest = ScriptFixture;

TEST_F(ExpressionTest, OperatorsOverNumbersAndTexts) {
    useScript(R"(<xml><VAR name="VAR_L"/><VAR name="VAR_R" value="7"/></xml>)");
    auto left = vars().getVariableByName("VAR_L");
    // Both sides decide the kind of comparison: "10" less "9" is false as numbers, but "10a" less
    // "9" is true as texts because '1' sorts before '9'. An empty text counts as 0 beside a
    // number, yet stays a text beside "a". Only the right side is looked up: the left text "VAR_R"
    // is compared with the value 7 and differs.
    struct Case {
        std::string left, op, right;
        bool holds;
    } cases[] = {
        // Numbers, in every notation, compared as numbers.
        {"", "=", "0", true},        {"5", "=", " 5.0 ", true},   {"0x10", "=", "16", true},
        {"10", "less", "9", false},  {"10", "more", "9", true},   {"9", "less=", "9", true},
        {"9", "more=", "9", true},   {"8", "more=", "9", false},  {"1", "!", "2", true},
        {"1", "!", "1", false},      {"-1", "less", "0", true},
        // A text on either side: code-unit order.
        {"10a", "less", "9", true},  {"abc", "=", "abc", true},   {"abc", "=", "ABC", false},
        {"ab", "less", "abc", true}, {"abc", "more", "ab", true}, {"b", "more=", "a", true},
        {"true", "=", "1", false},   {"", "less", "a", true},     {"1,5", "more", "1", true},
        // U+1F600 is a surrogate pair, which sorts below U+FF5E in UTF-16.
        {"\xF0\x9F\x98\x80", "less", "\xEF\xBD\x9E", true},
        // A byte that starts no UTF-8 sequence is one U+FFFD, and so is each stray byte after it.
        {"\xF8\x80\x80", "=", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", true},
        {"\xFF", "=", "\xEF\xBF\xBD", true},
        // The right-hand word names a variable: its value is compared.
        {"7", "=", "VAR_R", true},   {"VAR_R", "=", "VAR_R", false}, {"8", "more", "VAR_R", true},
        // Unknown operators never hold.
        {"1", "", "1", false},       {"1", "==", "1", false},     {"1", "LESS", "2", false},
        {"1", "<", "2", false},
    };
    for (const auto& c : cases) {
        // One variable is reused for every case, so its value has to be set before the test is
        // evaluated.
        left->setValue(c.left);
        Expression e(left, c.op, c.right);
        EXPECT_EQ(e.isTrue(), c.holds) << "'" << c.left << "' " << c.op << " '" << c.right << "'";
    }
}

TEST_F(ExpressionTest, RightHandSideIsLookedUpAtEveryTestLeftHandSideIsBound) {
    useScript(R"(<xml><VAR name="VAR_L" value="3"/><VAR name="VAR_R" value="3"/></xml>)");
    auto e = Expression::parseConditions("VAR_L = VAR_R");
    ASSERT_EQ(e.size(), 1u);
    EXPECT_TRUE(e[0].isTrue());
    // The expression is not parsed again: the right-hand name is resolved at each isTrue call, so
    // the new value counts at once.
    vars().setVarValue("VAR_R", "4");
    EXPECT_FALSE(e[0].isTrue());
    vars().setVarValue("VAR_L", "4");
    EXPECT_TRUE(e[0].isTrue());

    // A reload replaces the objects: the right-hand side follows, the bound left does not.
    GlobalVariables::loadFromXML(nullptr);
    EXPECT_EQ(vars().getVariableByName("VAR_R")->value(), "3");
    // The expression still holds the old left-hand object with 4, while the right-hand name now
    // finds the reloaded 3, so the two no longer match. Conditions kept across a reload have to be
    // parsed again to see new left-hand values.
    EXPECT_EQ(e[0].variable->value(), "4");
    EXPECT_FALSE(e[0].isTrue());
}

TEST_F(ExpressionTest, TutorialWishComparesAsFalseInNormalDifficulty) {
    useScript(R"(<xml><VAR name="VAR_GL_USER_WANTS_TUTOR" value="true"/><VAR name="VAR_T" value="true"/></xml>)");
    auto onLeft = Expression::parseConditions("VAR_GL_USER_WANTS_TUTOR = true");
    auto onRight = Expression::parseConditions("VAR_T = VAR_GL_USER_WANTS_TUTOR");
    ASSERT_EQ(onLeft.size(), 1u);
    ASSERT_EQ(onRight.size(), 1u);
    EXPECT_TRUE(onLeft[0].isTrue());
    EXPECT_TRUE(onRight[0].isTrue());
    // Set after parsing to show that the flag is consulted at each test. The stored "true" then
    // reads as false on whichever side the variable stands, so both conditions stop holding.
    Variables::difficultNorm = true;
    EXPECT_FALSE(onLeft[0].isTrue());
    EXPECT_FALSE(onRight[0].isTrue());
    EXPECT_TRUE(Expression::parseConditions("VAR_GL_USER_WANTS_TUTOR = false")[0].isTrue());
}

TEST_F(ExpressionTest, ParsingConditionTexts) {
    useScript(R"(<xml><VAR name="VAR_A" value="1"/><VAR name="VAR_B" value="x"/><VAR name="VAR_A" value="2"/></xml>)");
    struct Parsed {
        std::string name, op, value;
    };
    // Clauses are split at semicolons and words at spaces, with empty pieces dropped. The first
    // three words become name, operator and value; later words are ignored and absent ones stay
    // empty. "VAR_A=1" is a single word that names no variable, so the clause is dropped. A tab is
    // no separator, which makes "VAR_A\t=" an unknown name too.
    struct Case {
        std::string text;
        std::vector<Parsed> parsed;
    } cases[] = {
        {"VAR_A = 1", {{"VAR_A", "=", "1"}}},
        {"  VAR_A   more=   1   ;   VAR_B ! y  ", {{"VAR_A", "more=", "1"}, {"VAR_B", "!", "y"}}},
        {"VAR_A = 1 extra words;VAR_B less", {{"VAR_A", "=", "1"}, {"VAR_B", "less", ""}}},
        {"VAR_A", {{"VAR_A", "", ""}}},
        {"VAR_A=1", {}},
        {"VAR_UNKNOWN = 1; VAR_B = x", {{"VAR_B", "=", "x"}}},
        {";;VAR_B = x;", {{"VAR_B", "=", "x"}}},
        {"VAR_A\t= 1", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        auto parsed = Expression::parseConditions(c.text);
        // Has to match before the loop, which indexes both lists with the same counter.
        ASSERT_EQ(parsed.size(), c.parsed.size()) << c.text;
        for (std::size_t i = 0; i < parsed.size(); ++i) {
            // VAR_A is declared twice in the script, so the parser has to bind the same object
            // that a lookup by name returns.
            EXPECT_EQ(parsed[i].variable, vars().getVariableByName(c.parsed[i].name)) << c.text;
            EXPECT_EQ(parsed[i].op, c.parsed[i].op) << c.text;
            EXPECT_EQ(parsed[i].value->storedValue(), c.parsed[i].value) << c.text;
            // The right-hand side is wrapped in a variable without an id, even when its text is a
            // plain constant.
            EXPECT_EQ(parsed[i].value->id(), "") << c.text;
        }
    }
    // A known name without an operator never holds.
    EXPECT_FALSE(Expression::parseConditions("VAR_A")[0].isTrue());
}

TEST_F(ExpressionTest, DroppedClauseIsLoggedOnceWhenRead) {
    useScript(R"(<xml><VAR name="VAR_A" value="1"/></xml>)");
    // The trace counter is global, so it is reset to make the exact counts below independent of
    // earlier tests.
    Tracer::resetForTests();
    auto parsed = Expression::parseConditions("VAR_A=1; VAR_A = 1");
    EXPECT_EQ(parsed.size(), 1u);
    // One entry for two clauses: only the one without spaces is dropped, and its text is quoted in
    // the log.
    EXPECT_EQ(Tracer::counter(), 1u);
    EXPECT_NE(Tracer::buffer().find("VAR_A=1"), std::string::npos) << Tracer::buffer();
    parsed[0].isTrue();
    // Evaluating a condition adds no entry, so a script mistake is not reported again at each
    // test.
    EXPECT_EQ(Tracer::counter(), 1u);
}
