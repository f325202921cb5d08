/*
 * Checks the record lists behind the shop, the achievements, the diary and the pedia: how the
 * first two are filled from an Init document, and how lookups by id and index behave in all of
 * them. Each test works on lists of its own instead of the singletons, so nothing has to be reset
 * between tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Core/Achievements.h"
#include "Core/Diary.h"
#include "Core/Pedia.h"
#include "Core/Shop.h"
#include "support/TestPaths.h"

namespace {

// EXPECT is used because ASSERT cannot stand in a function that returns a value. If the file is
// missing, the test goes on with an empty document and stops at its count check.
pugi::xml_document initFixture() {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((qftest::sourceDir() + "/game/Core/data/Init.xml").c_str()));
    return doc;
}

}  // namespace

TEST(ShopLoad, ReadsTheFirstShopItemsListWithItsNumberAndFlagRules) {
    auto doc = initFixture();
    Shop shop;
    shop.load(doc);
    ASSERT_EQ(shop.getItemsCount(), 4);
    struct Row {
        const char* id;
        int price;
        bool own, inUse;
        double ho, quest, mg;
    };
    // One row for each item, in document order, since the loop compares by index.
    const Row rows[] = {
        {"hat_straw", 150, true, false, -0.1, 0, -0.05},
        {"hat_wizard", 400, false, true, -0.2, -0.2, -0.2},
        {"scarf_red", 0, false, false, 0, -0.15, 0},  // no price reads 0; "yes" is not a flag
        {"bell_gold", 0, false, false, 0, 0, 0},      // numbers that are no numbers keep 0
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].id);
        auto item = shop.getItem(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->id(), rows[i].id);
        EXPECT_EQ(item->price, rows[i].price);
        EXPECT_EQ(item->own, rows[i].own);
        EXPECT_EQ(item->inUse, rows[i].inUse);
        EXPECT_DOUBLE_EQ(item->hint_ho, rows[i].ho);
        EXPECT_DOUBLE_EQ(item->hint_quest, rows[i].quest);
        EXPECT_DOUBLE_EQ(item->hint_mg, rows[i].mg);
    }
    auto straw = shop.getItemById("hat_straw");
    EXPECT_EQ(straw->name, "SHOP_NAME_HAT_STRAW");
    EXPECT_EQ(straw->description, "SHOP_DS_HAT_STRAW");
    EXPECT_EQ(straw->properties, "skin=straw");
    EXPECT_EQ(straw->type, "hat");
    // The default holds only for items made in code. Loading replaces it even when the price is
    // absent, which is why scarf_red reads 0 and not 1000.
    EXPECT_EQ(ShopItem().price, 1000) << "a record made in code keeps the default price";

    shop.load(doc.document_element());
    EXPECT_EQ(shop.getItemsCount(), 8) << "each load appends; the root element works as well";
    // Reset clears the flags but keeps the items, including the second copies, which a lookup by
    // id would not reach.
    shop.reset();
    for (const auto& item : shop.items) EXPECT_FALSE(item->own || item->inUse);
}

TEST(AchievementsLoad, ReadsTheFirstListNotEarned) {
    auto doc = initFixture();
    Achievements list;
    list.load(doc);
    ASSERT_EQ(list.getAchievementsCount(), 3);
    auto first = list.getAchievementByIndex(0);
    EXPECT_EQ(first->id(), "achievement_beginning");
    EXPECT_EQ(first->name, "ACHIEVE_NAME_BEGIN");
    EXPECT_EQ(first->description_preearned, "ACHIEVE_DS_PRE_BEGIN");
    EXPECT_EQ(first->description_earned, "ACHIEVE_DS_EARN_BEGIN");
    EXPECT_FALSE(first->earned);
    EXPECT_FALSE(list.getAchievementById("never_read"));
    // Set by hand because loading leaves the achievements not earned; without it the check after
    // resetAll would prove nothing.
    list.getAchievementById("achievement_books")->earned = true;
    list.resetAll();
    EXPECT_FALSE(list.getAchievementById("achievement_books")->earned);
}

TEST(InitCatalogues, ADocumentWithoutTheListsLeavesThemEmpty) {
    pugi::xml_document doc;
    // The shopItem stands directly under the root and not inside a list, so the loader must pass
    // over it.
    doc.load_string("<data><VAR name=\"a\" value=\"1\"/><shopItem id=\"stray\"/></data>");
    Shop shop;
    shop.load(doc);
    Achievements list;
    list.load(doc);
    EXPECT_EQ(shop.getItemsCount(), 0);
    EXPECT_EQ(list.getAchievementsCount(), 0);
}

// Adding does not merge equal ids: both records count, yet a lookup by id returns the "ch1" one
// and the second can be reached by index alone. An unknown id or an index past the end gives null.
TEST(DiaryRecords, LookupTakesTheFirstOfRepeatedIds) {
    Diary diary;
    diary.addItem(std::make_shared<DiaryItem>("rec_key", "ch1"));
    diary.addItem(std::make_shared<DiaryItem>("rec_key", "ch2"));
    EXPECT_EQ(diary.itemsCount(), 2);
    EXPECT_EQ(diary.getItemById("rec_key")->chapter, "ch1");
    EXPECT_FALSE(diary.getItemById("rec_none"));
    EXPECT_FALSE(diary.getItem(5));
    EXPECT_FALSE(diary.getItem(0)->visible);
}

// Every category holds article objects of its own, so "sage" exists three times here. Enabling by
// id visits each category and switches on the first match in it: herbs 0 and tools 1, but not
// herbs 2.
TEST(PediaRecords, EnablingAnArticleReachesEveryCategoryThatHoldsIt) {
    Pedia pedia;
    auto herbs = std::make_shared<PediaCategory>("herbs");
    auto tools = std::make_shared<PediaCategory>("tools");
    auto empty = std::make_shared<PediaCategory>("empty");
    for (const char* id : {"sage", "mint", "sage"}) herbs->addArticle(std::make_shared<PediaArtice>(id));
    for (const char* id : {"hammer", "sage"}) tools->addArticle(std::make_shared<PediaArtice>(id));
    pedia.addCategory(herbs);
    pedia.addCategory(tools);
    pedia.addCategory(empty);
    EXPECT_FALSE(pedia.isCategoryEnabledById("herbs"));
    pedia.enableArticle("sage");
    EXPECT_TRUE(herbs->getArticle(0)->enabled);
    EXPECT_FALSE(herbs->getArticle(2)->enabled) << "only the first with the id";
    EXPECT_TRUE(tools->getArticle(1)->enabled);
    // One enabled article is enough for the category to count as enabled. A category without
    // articles and an unknown id both answer false.
    EXPECT_TRUE(pedia.isCategoryEnabledById("herbs"));
    EXPECT_TRUE(pedia.isCategoryEnabled(tools));
    EXPECT_FALSE(pedia.isCategoryEnabledById("empty"));
    EXPECT_FALSE(pedia.isCategoryEnabledById("unknown"));
    EXPECT_TRUE(tools->enableArticleById("hammer"));
    EXPECT_FALSE(tools->enableArticleById("nails"));
    EXPECT_EQ(pedia.categoriesCount(), 3);
    EXPECT_EQ(pedia.getCategory(1), tools);
}
