/*
 * Checks how one XML document fills the shop, the achievements, the global variables and the
 * subtitle sets. The first test loads the demo game's own Init.xml, collects the text ids it
 * refers to and looks each of them up in four locale files, so an item added without its
 * translations fails here. The second uses a small document written in the test to pin down the
 * loading rules. The catalogues are shared by the whole process and loading appends to them, so
 * the fixture empties them before and after each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "Core/Achievements.h"
#include "Core/EngineVars.h"
#include "Core/GlobalVariables.h"
#include "Core/Shop.h"
#include "Core/StartupDocument.h"
#include "Core/SubTitleSet.h"
#include "Core/SubtitleItem.h"
#include "support/TestPaths.h"

namespace {

// The ids that have a text in the language's locale document.
std::set<std::string> translatedIds(const std::string& lang) {
    pugi::xml_document doc;
    const std::string file = std::string(QF_BUILD_DIR) + "/app/locale/" + lang + "/Locale.xml";
    // A failed load is reported but does not end the function, which has to return a value. The
    // set is then empty, so each needed id is reported as lacking too.
    EXPECT_TRUE(doc.load_file(file.c_str())) << file;
    std::set<std::string> ids;
    for (auto item : doc.document_element().children("localeitem")) {
        // An entry whose text is empty counts as untranslated, so a placeholder left in a locale
        // file does not pass.
        if (!std::string(item.text().get()).empty()) ids.insert(item.attribute("id").value());
    }
    return ids;
}

// Returns the first set with this id, or null if there is none or if no subtitles have been
// loaded.
std::shared_ptr<SubTitleSet> subtitleSet(const std::string& id) {
    if (EngineVars::subtitlesSets)
        for (const auto& set : *EngineVars::subtitlesSets)
            if (set && set->id == id) return set;
    return nullptr;
}

}  // namespace

// The run-wide catalogues as the game starts: empty, and emptied again afterwards.
class StartupDocumentTest : public ::testing::Test {
protected:
    void SetUp() override { clearAll(); }
    void TearDown() override { clearAll(); }
    static void clearAll() {
        Shop::instance().items.clear();
        Achievements::instance().clear();
        // Only the contents are replaced by a fresh object. The singleton itself stays where it
        // is, so references to it remain valid.
        GlobalVariables::instance() = GlobalVariables();
        EngineVars::subtitlesSets.reset();
    }
};

TEST_F(StartupDocumentTest, TheDemoDocumentFillsEveryCatalogueWithTranslatedIds) {
    pugi::xml_document doc;
    const std::string file = std::string(QF_BUILD_DIR) + "/app/config/Init.xml";
    ASSERT_TRUE(doc.load_file(file.c_str())) << file;
    StartupDocument::load(doc);

    const char* languages[] = {"en", "ru", "de", "ko"};
    // Collects the text ids from the shop, the achievements and the intro. As a set it holds an id
    // used twice only once.
    std::set<std::string> needed;

    // Five pieces of clothing in four slots (two hats, so that wearing one takes the
    // other off), each shortening the hint recharge somewhere and lengthening it
    // nowhere; nothing owned before a profile.
    auto& shop = Shop::instance();
    ASSERT_EQ(shop.getItemsCount(), 5);
    // A multiset keeps duplicates, so the hats can be counted. Copied into a plain set, the five
    // entries shrink to the four different slots.
    std::multiset<std::string> slots;
    for (int i = 0; i < shop.getItemsCount(); ++i) {
        auto item = shop.getItem(i);
        SCOPED_TRACE(item->id());
        slots.insert(item->type);
        EXPECT_GT(item->price, 0);
        EXPECT_FALSE(item->own || item->inUse);
        // Zero is allowed for a single factor but not for all three: 0, -0.1 and 0 would pass,
        // while three zeros fail the sum check below.
        for (double factor : {item->hint_ho, item->hint_quest, item->hint_mg}) EXPECT_LE(factor, 0);
        EXPECT_LT(item->hint_ho + item->hint_quest + item->hint_mg, 0);
        needed.insert(item->name);
        needed.insert(item->description);
    }
    EXPECT_EQ(std::set<std::string>(slots.begin(), slots.end()).size(), 4u);
    EXPECT_EQ(slots.count("hat"), 2u);

    // The first achievement is the beginning; all three ids of each share a key word.
    auto& achievements = Achievements::instance();
    ASSERT_GE(achievements.getAchievementsCount(), 3);
    EXPECT_EQ(achievements.getAchievementByIndex(0)->id(), "achievement_beginning");
    EXPECT_EQ(achievements.getAchievementByIndex(0)->name, "ACHIEVE_NAME_BEGIN");
    for (int i = 0; i < achievements.getAchievementsCount(); ++i) {
        auto a = achievements.getAchievementByIndex(i);
        SCOPED_TRACE(a->id());
        const std::string prefix = "ACHIEVE_NAME_";
        // rfind with start position 0 matches only at the very beginning, so this tests for the
        // prefix. ACHIEVE_NAME_BEGIN leaves the key BEGIN, and the descriptions must then be
        // ACHIEVE_DS_PRE_BEGIN and ACHIEVE_DS_EARN_BEGIN.
        ASSERT_EQ(a->name.rfind(prefix, 0), 0u);
        const std::string key = a->name.substr(prefix.size());
        EXPECT_EQ(a->description_preearned, "ACHIEVE_DS_PRE_" + key);
        EXPECT_EQ(a->description_earned, "ACHIEVE_DS_EARN_" + key);
        EXPECT_FALSE(a->earned);
        needed.insert({a->name, a->description_preearned, a->description_earned});
    }

    // The intro cutscene's lines, shown one after the other.
    auto intro = subtitleSet("intro");
    ASSERT_NE(intro, nullptr);
    ASSERT_GE(intro->params.size(), 2u);
    for (const auto& line : intro->params) needed.insert(line->text);
    // Looks the lines up by time: the first must be showing at 1 and the second at 5, so changed
    // timings in the document can fail this test.
    ASSERT_NE(intro->getSubtitleAt(1), nullptr);
    EXPECT_EQ(intro->getSubtitleAt(1)->text, intro->params[0]->text);
    ASSERT_NE(intro->getSubtitleAt(5), nullptr);
    EXPECT_EQ(intro->getSubtitleAt(5)->text, intro->params[1]->text);

    // Fixed variables, the paws counter among them, which the shop spends.
    auto& globals = GlobalVariables::instance();
    for (const char* name : {"VAR_GLOBAL_BUILD_STATUS", "VAR_GL_COLLECT_HAVE", "VAR_ACHIEVEMENTS_EARNED"}) {
        auto v = globals.getVariableByName(name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->fixed) << name;
    }
    // Variable values are text, so the counter starts as the string "0".
    EXPECT_EQ(globals.getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "0");

    for (const char* lang : languages) {
        const auto ids = translatedIds(lang);
        for (const auto& id : needed) EXPECT_TRUE(ids.count(id)) << lang << " lacks " << id;
    }
}

TEST_F(StartupDocumentTest, CataloguesAppendAndTakeTheFirstListFromADocumentOrItsRoot) {
    pugi::xml_document doc;
    // The comment before the root means that the document's first child is not the element to
    // read. The second shopitems list is there to be ignored.
    ASSERT_TRUE(doc.load_string("<!-- lead --><init>"
                                "<shopitems><shopItem id='a'/></shopitems><shopitems><shopItem id='x'/></shopitems>"
                                "<achievements><achievement id='b'/></achievements>"
                                "<videosubtitles><subtitleset id='intro'><subtitle text='FIRST'/></subtitleset>"
                                "</videosubtitles><VAR name='V' value='1'/></init>"));
    StartupDocument::load(doc);
    // The same document handed over as its root element appends once more.
    Shop::instance().load(doc.document_element());
    Achievements::instance().load(doc.document_element());

    // Each of the two loads added the one item of the first list, so "a" is there twice and
    // nothing was merged by id. "x" from the second list never appears.
    ASSERT_EQ(Shop::instance().getItemsCount(), 2);
    EXPECT_EQ(Shop::instance().getItem(1)->id(), "a");
    EXPECT_FALSE(Shop::instance().getItemById("x"));
    EXPECT_EQ(Achievements::instance().getAchievementsCount(), 2);
    ASSERT_NE(subtitleSet("intro"), nullptr);
    EXPECT_EQ(subtitleSet("intro")->params.at(0)->text, "FIRST");
    ASSERT_NE(GlobalVariables::instance().getVariableByName("V"), nullptr);
    EXPECT_TRUE(GlobalVariables::instance().getVariableByName("V")->fixed);

    // A null node or a missing section gives an empty node, which tests as false, so no exception
    // has to be handled.
    EXPECT_FALSE(StartupDocument::section(pugi::xml_node(), "shopitems"));
    EXPECT_FALSE(StartupDocument::section(doc, "none"));
}
