// The rows that write to the player's files: the players file, and game over,
// which wipes the active profile's progress.
#include "Core/ExternalUtils.h"
#include "Core/Player.h"
#include "game/ControllerFixture.h"
#include "support/TempDir.h"

namespace {

class ProfileRowsTest : public ControllerFixture {
public:
    void SetUp() override {
        ControllerFixture::SetUp();
        ExternalUtils::resetForTests();
        ExternalUtils::setSaveFolder(dir / "Quenfell");
        player = std::make_shared<Player>();
        player->name = "Ann";
        PlayerManager::instance().addPlayer(player);
        player->setActive(true);
    }
    void TearDown() override {
        ExternalUtils::resetForTests();
        ControllerFixture::TearDown();
    }

    qftest::TempDir dir{"profile-rows"};
    std::shared_ptr<Player> player;
};

}  // namespace

TEST_F(ProfileRowsTest, SavePlayersWritesThePlayersFile) {
    EXPECT_FALSE(ExternalUtils::fileExists("players.xml"));
    dispatch("save_players");
    EXPECT_TRUE(ExternalUtils::fileExists("players.xml"));
}

TEST_F(ProfileRowsTest, GameOverWipesTheActiveProfilesProgress) {
    ASSERT_TRUE(ExternalUtils::saveText("<data/>", player->saveFileName()));
    mc->saveVarsToActivePlayer();
    ASSERT_GT(player->variables.itemsCount(), 0);

    dispatch("game_over");
    EXPECT_FALSE(ExternalUtils::fileExists(player->saveFileName()));
    EXPECT_EQ(player->variables.itemsCount(), 0);
    // The next start of a game leads to the difficulty choice.
    log.calls.clear();
    dispatch("action_start_game_pressed");
    EXPECT_EQ(log.joined(), "UIMain.showDifficultyScreen");
    // Leaving the program afterwards saves, but not the game that is over.
    mc->handleAppExit();
    EXPECT_FALSE(ExternalUtils::fileExists(player->saveFileName()));
}
