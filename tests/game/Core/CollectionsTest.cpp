/*
 * Pins the rules that callers of the three list classes rely on: what counts as equal, what a
 * removal takes with it, and what happens at indexes outside the list. Lists of script values are
 * built with listOf and compared through dump as one text, which checks content and order
 * together. Cases that differ only in their data sit in tables, with the input in the failure
 * message.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Core/IdableObjectList.h"
#include "Core/ObjectList.h"
#include "Core/StringList.h"

namespace {

// Values appear in text form only, so the number 1 and the text 1 look alike, and an empty first
// entry leaves no comma behind it.
std::string dump(const ObjectList<>& l) {
    std::string s;
    for (const auto& v : l) s += (s.empty() ? "" : ",") + v.toString();
    return s;
}

ObjectList<> listOf(std::initializer_list<qx::Value> v) {
    ObjectList<> l;
    for (const auto& x : v) l.add(x);
    return l;
}

}  // namespace

// The index only selects a value; the removal then works by equality. With a, b, a, removing index
// 2 singly leaves b, a, where removal by position would leave a, b. An index outside the list
// changes nothing.
TEST(ObjectList, RemoveDropsEveryEqualEntryUnlessAskedForOne) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    struct Case {
        int index;
        bool all;
        std::vector<std::shared_ptr<int>> expected;
    } cases[] = {
        {0, true, {b}},
        {0, false, {b, a}},
        {2, false, {b, a}},  // the first equal entry goes, even before the index
        {1, true, {a, a}},
        {7, true, {a, b, a}},
        {-1, true, {a, b, a}},
    };
    for (const auto& c : cases) {
        ObjectList<std::shared_ptr<int>> l{a, b, a};
        l.remove(c.index, c.all);
        EXPECT_EQ(l.items(), c.expected) << "remove(" << c.index << ", " << c.all << ")";
    }
    ObjectList<std::shared_ptr<int>> empty;
    empty.remove(0);
    EXPECT_EQ(empty.count(), 0);
}

TEST(ObjectList, EqualityIsLooseForValuesAndIdentityForObjects) {
    auto l = listOf({1.0, "two", std::make_shared<int>(3)});
    EXPECT_EQ(l.getItemIndex("1"), 0);
    EXPECT_EQ(l.getItemIndex(1), 0);
    EXPECT_EQ(l.getItemIndex("two"), 1);
    EXPECT_EQ(l.getItemIndex(std::make_shared<int>(3)), -1);  // same contents, other object
    // A new object with equal contents matches nothing, so all three entries stay, whereas the
    // text 1 below removes the number 1.0.
    l.removeObject(std::make_shared<int>(3));
    EXPECT_EQ(l.count(), 3);
    l.removeObject("1");
    EXPECT_EQ(dump(l), "two,[object Object]");
}

// A negative index inserts at the front, and one past the end first fills the gap with nulls:
// index 4 in a list of one adds three nulls and then x, five entries in all.
TEST(ObjectList, InsertAndSetItemFollowTheIndexRules) {
    struct Case {
        std::initializer_list<qx::Value> start;
        int index;
        const char* expected;
        int count;
    } cases[] = {
        {{}, 0, "x", 1},
        {{"a", "b"}, -3, "x,a,b", 3},
        {{"a", "b"}, 2, "a,b,x", 3},
        {{"a", "b"}, 1, "a,x,b", 3},
        {{"a"}, 4, "a,null,null,null,x", 5},
    };
    for (const auto& c : cases) {
        auto l = listOf(c.start);
        l.insert(c.index, "x");
        EXPECT_EQ(dump(l), c.expected) << c.index;
        EXPECT_EQ(l.count(), c.count);
    }
    auto l = listOf({"a"});
    l.setItem(l.count(), "b");
    l.setItem(0, "z");
    // The count is 2 here, so index 2 is filled with null before d lands at 3.
    l.setItem(3, "d");
    EXPECT_EQ(dump(l), "z,b,null,d");
    EXPECT_TRUE(l.getItem(9).isNull());
    EXPECT_TRUE(l.getItem(-1).isNull());
}

TEST(ObjectList, SortReverseAndAssign) {
    auto l = listOf({"b", 10, "a", 9});
    l.sort();
    // The text 10 sorts before 9 because only the first characters, 1 and 9, decide.
    EXPECT_EQ(dump(l), "10,9,a,b");  // by text form, code unit by code unit
    l.reverse();
    EXPECT_EQ(dump(l), "b,a,9,10");
    ObjectList<> copy;
    copy.add("old");
    copy.assign(l);
    EXPECT_EQ(dump(copy), "b,a,9,10");
    copy.assignArray({qx::Value("q")});
    EXPECT_EQ(dump(copy), "q");
}

TEST(IdableObjectList, LookupTakesTheFirstExactMatch) {
    IdableObjectList<> l;
    auto first = std::make_shared<IdableObject>("key");
    auto second = std::make_shared<IdableObject>("key");
    l.add(std::make_shared<IdableObject>("Key"));
    l.add(first);
    l.add(second);
    EXPECT_EQ(l.getItemById("key"), first);
    EXPECT_EQ(l.getItemById("KEY"), nullptr);
    EXPECT_EQ(l.getItemById(""), nullptr);
}

TEST(StringList, RemovalSearchAndMissingItems) {
    StringList l{"x", "y", "x"};
    EXPECT_EQ(l.indexOf("X"), -1);
    EXPECT_EQ(l.indexOf("X", true), 0);
    EXPECT_EQ(l.itemAt(3), "");
    EXPECT_EQ(l.itemAt(-1), "");
    // Index 2 holds x, and the equal entry at index 0 goes with it, leaving only y.
    l.removeAt(2);
    ASSERT_EQ(l.count(), 1);
    EXPECT_EQ(l.itemAt(0), "y");
    l.removeAt(5);
    EXPECT_EQ(l.count(), 1);
    // An index equal to the count appends.
    l.setItem(1, "z");
    EXPECT_EQ(l.itemAt(1), "z");

    StringList names{"Ёлка", "émile", "Straße"};
    EXPECT_EQ(names.indexOf("ЁЛКА", true), 0);
    EXPECT_EQ(names.indexOf("ÉMILE", true), 1);
    EXPECT_EQ(names.indexOf("STRAßE", true), 2);
}

// The letters do not share one offset: the Cyrillic ё lies 80 code points above its capital but п
// only 32, and ÿ has its capital outside Latin-1. The sign ÷ sits among the small letters, where a
// plain shift by 32 would make it ×.
TEST(StringList, UpperCaseForComparisonsWithoutCase) {
    struct Case {
        const char* text;
        const char* upper;
    } cases[] = {
        {"", ""},
        {"abc_Z9", "ABC_Z9"},
        {"ёлка", "ЁЛКА"},
        {"привет", "ПРИВЕТ"},
        {"àéîõü ÿ", "ÀÉÎÕÜ Ÿ"},
        {"÷ß", "÷ß"},           // no upper case of their own
        {"a😀b", "A😀B"},        // four-byte characters pass unchanged
        {"日本", "日本"},
    };
    for (const auto& c : cases) EXPECT_EQ(StringList::toUpper(c.text), c.upper) << c.text;
}
