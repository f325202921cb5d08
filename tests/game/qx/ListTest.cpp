/*
 * Checks the dynamic list on mixed values: how it is built, searched, changed and walked through.
 * Most tests compare the whole content as one comma-separated text, and the lookups that depend on
 * type or identity are checked separately. The list also carries its own id and an iterator
 * position that is kept between calls.
 */
#include <gtest/gtest.h>

#include <memory>

#include "qx/List.h"
#include "qx/debug/Debug.h"

namespace {

// A minimal element with an id, so lookups by id have something to find among plain values.
struct Named : qx::IIdable {
    explicit Named(std::string id) : id_(std::move(id)) {}
    const std::string& id() const override { return id_; }
    void setId(const std::string& id) override { id_ = id; }
    std::string id_;
};

// The number 1 and the text "1" look alike in this output, so it cannot prove types; the equality
// test uses hasObject and indexOf for that.
std::string dump(const qx::List<>& l) {
    std::string s;
    for (const auto& v : l) s += (s.empty() ? "" : ",") + v.toString();
    return s;
}

}  // namespace

// A single number is a length, two arguments are elements, and a vector is spread into its
// elements.
TEST(QxList, ConstructionRules) {
    EXPECT_EQ(qx::List<>::create(3).length(), 3u);
    EXPECT_EQ(qx::List<>::create(0).length(), 0u);
    EXPECT_EQ(dump(qx::List<>::create("a", 2)), "a,2");
    EXPECT_EQ(dump(qx::List<>::create(std::vector<qx::Value>{"p", "q"})), "p,q");
    EXPECT_EQ(qx::List<>::create().length(), 0u);
    for (double bad : {-1.0, 1.5, 4294967296.0}) {
        try {
            qx::List<>::create(bad);
            // Reached only when create accepts the bad length.
            FAIL() << bad;
        } catch (const qx::RangeError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Array index is not a 32-bit unsigned integer (" + qx::textOf(bad) + ")");
        }
    }
}

TEST(QxList, StrictEqualityAndRemoval) {
    qx::List<> l{1, "1", "a", "a", "b"};
    EXPECT_TRUE(l.hasObject(1));
    // Skips the number 1 at index 0, as equal text is not enough.
    EXPECT_EQ(l.indexOf("1"), 1);
    qx::List<> numberOnly{1};
    EXPECT_FALSE(numberOnly.hasObject("1"));
    // With false only the first match goes; without it all of them do.
    l.removeObject("a", false);
    EXPECT_EQ(dump(l), "1,1,a,b");
    l.removeObject("a");
    EXPECT_EQ(dump(l), "1,1,b");
    // A negative index counts from the end, and one past the end removes nothing.
    l.remove(-1);
    EXPECT_EQ(dump(l), "1,1");
    l.remove(5);
    EXPECT_EQ(dump(l), "1,1");
}

TEST(QxList, InsertMergeAndChaining) {
    qx::List<> l{"a", "b"};
    l.insert("x");
    EXPECT_EQ(dump(l), "x,a,b");
    // -1 inserts before the last element, and 99 is cut back to the end.
    l.insert("y", -1).insert("z", 99);
    EXPECT_EQ(dump(l), "x,a,y,b,z");
    qx::List<> m{"a", "b"};
    m.merge({"c", "d"});
    EXPECT_EQ(dump(m), "a,b,c,d");
    qx::List<> n{"a", "b"};
    n.merge({"c", "d"}, 1);
    EXPECT_EQ(dump(n), "a,c,d,b");
    n.clear();
    EXPECT_EQ(n.length(), 0u);
}

TEST(QxList, IdLookupSkipsElementsWithoutAnId) {
    auto first = std::make_shared<Named>("eye");
    auto second = std::make_shared<Named>("eye");
    qx::List<> l{"plain", first, 3, second};
    EXPECT_EQ(l.indexOfId("eye"), 1);
    EXPECT_EQ(l.getById("eye").as<Named>(), first);
    EXPECT_TRUE(l.hasObjectId("eye"));
    EXPECT_FALSE(l.hasObjectId("plain"));
    // Removes both elements with this id, unlike the lookups, which stop at the first.
    l.removeById("eye");
    EXPECT_EQ(dump(l), "plain,3");
    l.setId("mine");
    EXPECT_EQ(l.id(), "mine");
}

TEST(QxList, IteratorWrapsAndChecksItsBounds) {
    qx::List<> l{"a", "b"};
    EXPECT_EQ(l.next().string(), "a");
    EXPECT_EQ(l.next().string(), "b");
    EXPECT_FALSE(l.hasNext());
    EXPECT_EQ(l.next().string(), "a");
    l.setIterator(1);
    EXPECT_EQ(l.next().string(), "b");
    // The position must be below the length, so 2 is already too far for two elements.
    EXPECT_THROW(l.setIterator(2), qx::Error);
    EXPECT_THROW(l.setIterator(-1), qx::Error);

    qx::List<> empty;
    EXPECT_TRUE(empty.next().isNull());
    // The position moves on even though there was nothing to return.
    EXPECT_EQ(empty.iterator(), 1);
}
