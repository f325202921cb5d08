#include <gtest/gtest.h>

#include <memory>

#include "Core/Inventory.h"

namespace {

SceneItemPtr item(const std::string& id) { return std::make_shared<SceneItem>(id); }

std::string ids(const Inventory& inv) {
    std::string out;
    for (int i = 0; i < inv.itemsCount(); ++i) out += (i ? "," : "") + inv.getItem(i)->id();
    return out;
}

TEST(InventoryTest, DuplicatesAreDecidedByIdentityRemovalsByIdOrObject) {
    auto key = item("key");
    auto otherKey = item("key");  // same id, another object
    auto coin = item("coin");

    Inventory inv;
    inv.putItem(key);
    inv.putItem(key);
    EXPECT_EQ(ids(inv), "key");
    inv.putItem(key, false);
    inv.putItem(coin);
    inv.putItem(otherKey);
    EXPECT_EQ(ids(inv), "key,key,coin,key");
    EXPECT_TRUE(inv.hasItem("coin"));
    EXPECT_EQ(inv.getItemById("key"), key);
    EXPECT_EQ(inv.getItemById("lamp"), nullptr);

    inv.removeItem(key);  // the first occurrence only
    EXPECT_EQ(inv.itemsCount(), 3);
    EXPECT_EQ(inv.getItem(0), key);

    inv.putItem(key, false);
    inv.removeItemById("key", false);  // first occurrence of the first object with the id
    EXPECT_EQ(ids(inv), "coin,key,key");
    inv.putItem(otherKey, false);
    inv.removeItemById("key");  // both entries of the first object; the second object stays
    EXPECT_EQ(ids(inv), "coin,key");
    EXPECT_EQ(inv.getItem(1), key);

    inv.putItem(coin, false);
    inv.deleteItem(0);  // both entries of the coin
    EXPECT_EQ(ids(inv), "key");
    inv.removeItemById("nothing");
    inv.deleteItem(7);
    EXPECT_EQ(inv.itemsCount(), 1);
    inv.clear();
    EXPECT_EQ(inv.itemsCount(), 0);
}

}  // namespace
