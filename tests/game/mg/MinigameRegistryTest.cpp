/*
 * Makes each mini-game through the registry, opens it in a fresh host and ends it by its skip,
 * then checks which names are refused. create() takes an id behind the prefix "mg.MG_", while
 * createById() takes the bare id.
 */
#include "mg/MinigameRegistry.h"

#include <gtest/gtest.h>

#include "Constants.h"
#include "mg/MGAbstractSkipCat.h"
#include "mg/MG_mg_gepa.h"
#include "mg/MG_mg_othello.h"
#include "mg/MG_mg_othello_final.h"
#include "game/mg/MinigameTestHost.h"
#include "support/TestPaths.h"

namespace {

TEST(MinigameRegistry, TheThirteenGamesAreMadeByNameAndEndByTheirSkip) {
    const std::vector<std::string> ids = {"mg_labyrinth", "mg_garbage", "mg_rings", "mg_doctor", "mg_frog",
                                          "mg_magefrog", "mg_dagger", "mg_well", "mg_books", "mg_chemistry",
                                          "mg_gepa", "mg_othello", "mg_othello_final"};
    auto sorted = ids;
    // ids() returns the names in ascending order, which the list above does not follow.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(MinigameRegistry::ids(), sorted);
    Constants::EXTERNAL_STORAGE_URL = qftest::binaryDir() + "/no-such-folder/";
    for (const auto& id : ids) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(MinigameRegistry::has(id));
        auto game = MinigameRegistry::create("mg.MG_" + id);
        ASSERT_NE(game, nullptr);
        EXPECT_NE(dynamic_cast<MGAbstractSkipCat*>(game.get()), nullptr);
        qftest::MinigameTestHost host;
        host.open(game);
        EXPECT_EQ(host.requests.front(), "set_variable VAR_ACH_CURRENT_MG_HINT_USED 0");
        host.advance(0.1);
        game->handleClickSkip();
        host.advance(0.5);
        EXPECT_EQ(host.ends, (std::vector<std::string>{"EVENT_MINIGAME_SKIP"}));
        EXPECT_TRUE(game->isDestroyed);
    }
    // Checks the concrete class, as one id, mg_othello, is the beginning of another,
    // mg_othello_final.
    EXPECT_NE(dynamic_cast<MG_mg_gepa*>(MinigameRegistry::createById("mg_gepa").get()), nullptr);
    EXPECT_NE(dynamic_cast<MG_mg_othello_final*>(MinigameRegistry::createById("mg_othello_final").get()), nullptr);
    // In turn: no prefix, no id, an unknown id, no "mg." and no "MG_". Each gives null.
    for (const std::string name : {"mg_othello", "mg.MG_", "mg.MG_mg_unknown", "MG_mg_frog", "mg.mg_frog"})
        EXPECT_EQ(MinigameRegistry::create(name), nullptr) << name;
    EXPECT_FALSE(MinigameRegistry::has("mg_unknown"));
    Constants::EXTERNAL_STORAGE_URL = "";
}

}  // namespace
