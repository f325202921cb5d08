/*
 * Pins down the text and random helpers of Utils, mostly by running tables of inputs against
 * expected results. The text cases cover empty strings, repeated delimiters and near misses in
 * spelling; the random ones check ranges, lengths and alphabets, since the drawn values themselves
 * cannot be predicted.
 */
#include "Core/Utils.h"

#include <gtest/gtest.h>

#include <set>

TEST(UtilsText, GetTokenSplitsAtTheFirstDelimiterOnly) {
    struct Case {
        std::string source;
        char delimiter;
        std::string token, rest;
    } cases[] = {
        {"no delimiter", ';', "no delimiter", ""},
        {";lead", ';', "", "lead"},
        {"one two three", ' ', "one", "two three"},
        {"a;;b", ';', "a", ";b"},
        {"end;", ';', "end", ""},
        {" a ; b", ';', " a ", " b"},
        {"", ';', "", ""},
    };
    for (const auto& c : cases) {
        auto t = Utils::getToken(c.source, c.delimiter);
        EXPECT_EQ(t.token, c.token) << c.source;
        EXPECT_EQ(t.string, c.rest) << c.source;
    }
}

TEST(UtilsText, FullTrimRemovesSpacesOnly) {
    EXPECT_EQ(Utils::fullTrim("  a b  "), "a b");
    // The tab and the newline stop the trimming: only the last space goes, and the space between
    // the tab and the a stays.
    EXPECT_EQ(Utils::fullTrim("\t a\n "), "\t a\n");
    EXPECT_EQ(Utils::fullTrim("    "), "");
    EXPECT_EQ(Utils::fullTrim(""), "");
}

TEST(UtilsText, StrToBoolKnowsFourSpellingsAndFallsBackToTheDefault) {
    // Where the two expected columns agree, the text itself was recognised; where they differ, the
    // caller's default came through.
    struct Case {
        const char* text;
        bool ifDefaultFalse, ifDefaultTrue;
    } cases[] = {
        {"true", true, true},   {"1", true, true},       {"false", false, false}, {"0", false, false},
        {"TRUE", false, true},  {"True", false, true},   {"", false, true},       {" true", false, true},
        {"yes", false, true},   {"01", false, true},     {"1.0", false, true},    {"False", false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utils::strToBool(c.text, false), c.ifDefaultFalse) << '"' << c.text << '"';
        EXPECT_EQ(Utils::strToBool(c.text, true), c.ifDefaultTrue) << '"' << c.text << '"';
    }
    EXPECT_FALSE(Utils::strToBool("whatever"));
}

TEST(UtilsRandom, RandRangeStaysInsideAndReachesBothEnds) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = Utils::randRange(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // -2 to 2 is five values, both ends included; 2000 draws make a missing one very unlikely.
    EXPECT_EQ(seen.size(), 5u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Utils::randRange(3, 3), 3);
}

TEST(UtilsRandom, GeneratedStringsUseTheAlphabetAndLength) {
    for (int len : {0, 1, 4, 5, 10}) {
        auto s = Utils::generateRandomString(len);
        ASSERT_EQ(int(s.size()), len);
        for (char c : s) EXPECT_NE(Utils::DEFAULT_ALPHABET.find(c), std::string::npos);
    }
    EXPECT_EQ(Utils::generateRandomString(3, "x"), "xxx");
    // Equal draws are possible in principle, but unlikely at ten characters.
    EXPECT_NE(Utils::generateRandomString(10), Utils::generateRandomString(10));
}
