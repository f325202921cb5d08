/*
 * Checks how player profiles are read from players.xml, repaired, written back and removed, and
 * what activating one does to the shop, the achievements and the global variables. Each test puts
 * a players.xml into a temporary save folder or builds profiles in code, drives the manager, then
 * looks at both memory and disk. The manager and the three catalogues are process-wide singletons,
 * so the fixture refills them before a test and empties them after it; otherwise one test's active
 * profile would show in the next.
 */
#include "Core/PlayerManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "Core/Achievements.h"
#include "Core/ExternalUtils.h"
#include "Core/GlobalVariables.h"
#include "Core/Shop.h"
#include "TempSaveFolder.h"
#include "support/TestPaths.h"

namespace {

// A file that cannot be opened gives an empty string, not an error. For Init.xml the ASSERT on
// load_string in SetUp catches that, because pugixml refuses a text without a root element.
std::string fixture(const std::string& name) {
    std::ifstream in(qftest::sourceDir() + "/game/Core/data/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// The run's catalogues from the Init fixture, a small global set and no profiles.
class PlayerManagerTest : public TempSaveFolder {
protected:
    void SetUp() override {
        TempSaveFolder::SetUp();
        pugi::xml_document init;
        ASSERT_TRUE(init.load_string(fixture("Init.xml").c_str()));
        // Shop::load appends to what is there, so without this clear every test would add the same
        // items once more.
        Shop::instance().items.clear();
        Shop::instance().load(init);
        Achievements::instance().clear();
        Achievements::instance().load(init);
        GlobalVariables::instance() = GlobalVariables();
        // Both start at values that show whether a profile overwrote them: the fixture profile
        // turns the first into 1250 and leaves the second at "false".
        for (auto [name, value] : {std::pair{"VAR_GL_COLLECT_HAVE", "0"}, {"VAR_DOOR_OPEN", "false"}})
            GlobalVariables::instance().addItem(std::make_shared<GameVariable>(name, value));
        PlayerManager::instance().resetForTests();
    }
    void TearDown() override {
        PlayerManager::instance().resetForTests();
        GlobalVariables::instance() = GlobalVariables();
        Shop::instance().items.clear();
        Achievements::instance().clear();
        TempSaveFolder::TearDown();
    }
    PlayerManager& pm() { return PlayerManager::instance(); }
};

// Loading does two jobs in one call: it fills the list and activates the remembered profile, which
// pushes that profile's records into the singletons. The active one sits at index 1, so a manager
// that simply took the first profile would fail here.
TEST_F(PlayerManagerTest, TheFiveProfileFileLoadsAndActivatesTheLastPlayer) {
    writeRaw("players.xml", fixture("players.xml"));
    pm().loadPlayers();
    ASSERT_EQ(pm().playersCount(), 5);

    auto alena = pm().getPlayer(1);
    ASSERT_EQ(pm().activePlayer(), alena);
    EXPECT_EQ(alena->name, "Алёна");
    EXPECT_EQ(alena->filename, "Kx7Lm2Qp9R");
    EXPECT_TRUE(alena->hasBonusSave);
    EXPECT_TRUE(alena->normalComplete);
    EXPECT_FALSE(alena->hasSave);
    EXPECT_TRUE(pm().getPlayer(0)->casualComplete) << "\"1\" is a flag too";
    EXPECT_EQ(pm().getPlayer(3)->playingChapter, "ch2");

    // Activation: the catalogues and the globals follow the profile, unknown ids skipped.
    auto& achievements = Achievements::instance();
    EXPECT_FALSE(achievements.getAchievementById("achievement_beginning")->earned);
    EXPECT_TRUE(achievements.getAchievementById("achievement_keeper")->earned);
    EXPECT_TRUE(achievements.getAchievementById("achievement_books")->earned);
    auto& shop = Shop::instance();
    EXPECT_FALSE(shop.getItemById("hat_straw")->own) << "the start-up \"own\" is reset by activation";
    EXPECT_TRUE(shop.getItemById("hat_wizard")->own && shop.getItemById("hat_wizard")->inUse);
    EXPECT_TRUE(shop.getItemById("scarf_red")->own);
    EXPECT_FALSE(shop.getItemById("scarf_red")->inUse);
    EXPECT_EQ(GlobalVariables::instance().getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "1250");
    EXPECT_EQ(GlobalVariables::instance().getVariableByName("VAR_DOOR_OPEN")->value(), "false");
    EXPECT_FALSE(GlobalVariables::instance().getVariableByName("VAR_NOT_IN_THE_GAME")) << "nothing is created";
    // Applying a profile does not trim its own lists. It still holds three achievement records
    // although the catalogue shows earned for just two of the ids checked above.
    EXPECT_EQ(alena->buyedItems.getItemsCount(), 3);
    EXPECT_EQ(alena->achievements.count(), 3);
}

// Names are repaired during loadPlayers in list order: profile 0 keeps aB3dE5gH9k, profile 3 gets
// another name, and profile 2 ends up with a generated one of 10 characters. Two profiles with one
// name would overwrite each other's progress.
TEST_F(PlayerManagerTest, BadAndSharedFileNamesGetFreshOnesAndTheFileIsWrittenAgain) {
    writeRaw("players.xml", fixture("players.xml"));
    pm().loadPlayers();
    ASSERT_EQ(pm().playersCount(), 5);
    // A set drops duplicates, so its size equals the number of profiles only when all five names
    // differ.
    std::set<std::string> names;
    for (int i = 0; i < pm().playersCount(); ++i) {
        const auto& f = pm().getPlayer(i)->filename;
        EXPECT_TRUE(Player::isValidFilename(f)) << f;
        names.insert(f);
    }
    EXPECT_EQ(names.size(), 5u) << "no two profiles share a save file";
    EXPECT_EQ(pm().getPlayer(0)->filename, "aB3dE5gH9k") << "the first holder keeps a shared name";
    EXPECT_NE(pm().getPlayer(3)->filename, "aB3dE5gH9k");
    EXPECT_EQ(pm().getPlayer(2)->filename.size(), 10u);

    // The file on disk now holds the new names, so the next start agrees.
    std::string first = pm().getPlayer(2)->filename;
    // The reset forgets the profiles in memory, so the equal name after the second load can only
    // come from disk. A repair left unwritten would draw a different name at each start and lose
    // touch with the save made under the earlier one.
    pm().resetForTests();
    pm().loadPlayers();
    ASSERT_EQ(pm().playersCount(), 5);
    EXPECT_EQ(pm().getPlayer(2)->filename, first);
    EXPECT_EQ(pm().activePlayer(), pm().getPlayer(1));
    EXPECT_EQ(readRaw("players.xml").find("evil"), std::string::npos);
    // Deleting progress of any profile stays inside the folder.
    for (int i = 0; i < pm().playersCount(); ++i) pm().deleteProgress(*pm().getPlayer(i));
    EXPECT_TRUE(exists("players.xml"));
}

TEST_F(PlayerManagerTest, BuildingTheDocumentKeepsNameAndFileNameApart) {
    writeRaw("players.xml", fixture("players.xml"));
    pm().loadPlayers();
    pugi::xml_document doc;
    // Saving is not a read-only step: besides filling the document it sets the manager's
    // lastPlayer from the active profile. The two hold different things, the file name on the root
    // and the display name in the manager.
    pm().save(doc);
    auto root = doc.document_element();
    EXPECT_STREQ(root.name(), "data");
    EXPECT_STREQ(root.attribute("lastPlayer").value(), "Kx7Lm2Qp9R") << "the root names the file";
    EXPECT_EQ(pm().lastPlayer, "Алёна") << "the manager keeps the name";
    auto alena = root.find_child_by_attribute("player", "filename", "Kx7Lm2Qp9R");
    ASSERT_TRUE(alena);
    EXPECT_STREQ(alena.attribute("hasBonusSave").value(), "true");
    EXPECT_STREQ(alena.attribute("chapter").value(), "ch1");
    int vars = 0;
    for (auto v : alena.children("VAR")) {
        ++vars;
        EXPECT_STRNE(v.attribute("name").value(), "VAR_GLOBAL_BUILD_STATUS");
    }
    EXPECT_EQ(vars, 2);
    // The second purchase is owned but not worn, and the flag is written out as "false" instead of
    // being left off. The same record is read back below as item 1 of the profile.
    EXPECT_STREQ(alena.child("si").next_sibling("si").attribute("inUse").value(), "false");

    // Round trip through the text: the same profiles come back.
    std::ostringstream text;
    doc.save(text);
    // Without this reset the profiles already in memory could satisfy the checks that follow.
    PlayerManager::instance().resetForTests();
    pm().doLoadFromString(text.str());
    ASSERT_EQ(pm().playersCount(), 5);
    EXPECT_EQ(pm().activePlayer()->name, "Алёна");
    EXPECT_EQ(pm().getPlayer(1)->buyedItems.getItem(1)->inUse, false);
    EXPECT_TRUE(pm().getPlayer(1)->buyedItems.getItem(1)->own);

    // With no active profile: no lastPlayer on the root, the manager takes the first name.
    pm().activePlayer()->setActive(false);
    pugi::xml_document none;
    pm().save(none);
    EXPECT_FALSE(none.document_element().attribute("lastPlayer"));
    EXPECT_EQ(pm().lastPlayer, "Anna");
}

// Case folding has to work beyond ASCII, as the Cyrillic row shows, and the whole name must match:
// "Ann" does not find Anna. An index of -1 stands for a null result.
TEST_F(PlayerManagerTest, LookupByNameIgnoresCase) {
    writeRaw("players.xml", fixture("players.xml"));
    pm().loadPlayers();
    struct Case {
        const char* asked;
        int index;
    } cases[] = {{"anna", 0}, {"ANNA", 0}, {"аЛЁНА", 1}, {"김민지", 2}, {"bOb", 3}, {"Ann", -1}, {"", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(pm().getPlayerByName(c.asked), c.index < 0 ? nullptr : pm().getPlayer(c.index));
    }
}

// Text that does not parse yields no profiles and leaves a players.xml.corrupt beside the
// original. A file that parses but holds odd values keeps its profile, gets a valid file name
// where needed and is not marked corrupt.
TEST_F(PlayerManagerTest, HostilePlayersFiles) {
    struct Case {
        const char* what;
        std::string text;
        int profiles;
        bool corrupt;
    } cases[] = {
        {"not well-formed", "<data><player name=\"a\" filename=\"abc\"></data>", 0, true},
        {"truncated", fixture("players.xml").substr(0, 300), 0, true},
        {"lastPlayer matches nobody", "<data lastPlayer=\"zzz\"><player name=\"a\" filename=\"abc\"/></data>", 1, false},
        {"empty filename", "<data><player name=\"a\" filename=\"\"/></data>", 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pm().resetForTests();
        // All cases share one folder, so the copy left by the "truncated" case would otherwise
        // make the next one look corrupt.
        std::filesystem::remove(path("players.xml.corrupt"));
        writeRaw("players.xml", c.text);
        pm().loadPlayers();
        EXPECT_EQ(pm().playersCount(), c.profiles);
        // This holds for the cases with one profile too: when lastPlayer is absent or matches
        // nobody, the manager does not fall back to the first profile.
        EXPECT_FALSE(pm().activePlayer());
        EXPECT_EQ(exists("players.xml.corrupt"), c.corrupt);
        for (int i = 0; i < pm().playersCount(); ++i) EXPECT_TRUE(Player::isValidFilename(pm().getPlayer(i)->filename));
    }
    pm().resetForTests();
    EXPECT_FALSE(pm().doLoadFromString("<<<"));
    EXPECT_EQ(pm().playersCount(), 0);
}

TEST_F(PlayerManagerTest, RemovingAProfileDeletesItsSaveAndDeletingProgressKeepsIt) {
    auto a = std::make_shared<Player>();
    auto b = std::make_shared<Player>();
    EXPECT_TRUE(Player::isValidFilename(a->filename));
    EXPECT_EQ(a->filename.size(), 10u);
    EXPECT_NE(a->filename, b->filename);
    pm().addPlayer(a);
    pm().addPlayer(b);
    // The files must exist before the deletions, or the checks that they are gone would pass
    // without anything having been deleted.
    ASSERT_TRUE(ExternalUtils::saveText("<data/>", a->saveFileName()));
    ASSERT_TRUE(ExternalUtils::saveText("<data/>", b->saveFileName()));
    pm().deleteProgress(*a);
    EXPECT_FALSE(exists(a->saveFileName()));
    EXPECT_EQ(pm().playersCount(), 2);
    pm().deleteProgress(*a);  // nothing left to delete
    pm().removePlayer(b);
    EXPECT_FALSE(exists(b->saveFileName()));
    EXPECT_EQ(pm().playersCount(), 1);
    EXPECT_EQ(pm().getPlayer(0), a);
}

TEST_F(PlayerManagerTest, ActivationResetsTheCataloguesFirst) {
    // Stands for what an earlier profile left in the catalogue. The new profile has no records, so
    // only a reset during activation can clear it; the shop loop below relies on hat_straw and
    // hat_wizard carrying flags from Init.xml in the same way.
    Achievements::instance().getAchievementById("achievement_books")->earned = true;
    auto fresh = std::make_shared<Player>();
    fresh->setActive(true);
    EXPECT_TRUE(fresh->active());
    EXPECT_FALSE(Achievements::instance().getAchievementById("achievement_books")->earned);
    for (const auto& item : Shop::instance().items) EXPECT_FALSE(item->own || item->inUse);
    EXPECT_EQ(GlobalVariables::instance().getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "0");
    fresh->setActive(false);
    EXPECT_FALSE(fresh->active());
}
