// The shop end to end: a profile with paws buys and wears the hat, the dressed cat shows
// in the achievements window, the players file keeps the hat, and a second run dresses
// the cat from that file alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/ShellRun.h"

namespace {

// The demo hat is a strong blue; the bare cat's head there is grey.
bool blue(int rgb) { return (rgb & 0xFF) > 0xC0 && (rgb >> 16) < 0x50; }

std::string readFile(const std::string& path) {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

}  // namespace

TEST(ShopPlaythrough, TheBoughtHatIsWornKeptInThePlayersFileAndDressesTheCatAgainNextRun) {
    qftest::ScriptedRun run("shop");
    const std::string& dir = run.dir();
    const std::string& log = run.log;
    {
        std::ofstream players(dir + "save/players.xml");
        players << "<data lastPlayer=\"shopper01\"><player name=\"Shopper\" filename=\"shopper01\">"
                   "<VAR name=\"VAR_GL_COLLECT_HAVE\" value=\"10\"/></player></data>\n";
    }
    ASSERT_EQ(run.run("shop_playthrough.txt", 1000, {{"offer", 500}, {"shop", 640}, {"achievements", 760}}), 0)
        << log;
    auto load = [&](const std::string& name) {
        qftest::Screenshot s;
        EXPECT_TRUE(s.load(dir + name)) << name << "\n" << log;
        return s;
    };
    qftest::Screenshot offer = load("offer.png"), shop = load("shop.png"), achievements = load("achievements.png");
    if (offer.px.empty() || shop.px.empty() || achievements.px.empty()) return;
    // The hat's window offers Buy (ten paws, price three); then the cat on the shop
    // wears it and the shelf has given up its picture.
    EXPECT_GT(offer.at(600, 380) >> 16, 0xF0) << "the window " << std::hex << offer.at(600, 380);
    EXPECT_LT(offer.at(700, 385) >> 16, 0xD0) << "its Buy button " << std::hex << offer.at(700, 385);
    EXPECT_TRUE(blue(shop.at(390, 200))) << std::hex << shop.at(390, 200);
    EXPECT_FALSE(blue(shop.at(620, 245))) << std::hex << shop.at(620, 245);
    // The dressed place in the achievements window wears the hat.
    EXPECT_TRUE(blue(achievements.at(300, 130))) << std::hex << achievements.at(300, 130);
    const std::string players = readFile(dir + "save/players.xml");
    EXPECT_NE(players.find("<si id=\"cat_hat\" inUse=\"true\""), std::string::npos) << players;
    EXPECT_NE(players.find("name=\"VAR_GL_COLLECT_HAVE\" value=\"7\""), std::string::npos) << players;

    // A second run from the players file alone: the menu's achievements show the hat.
    const std::string again = dir + "again.txt";
    {
        std::ofstream f(again);
        f << "at 40 tap 683 384\nat 130 tap 683 384\nat 300 tap 1276 45\nat 420 tap 683 445\n";
    }
    ASSERT_EQ(run.run(again, 500, {{"again", 480}}), 0) << log;
    qftest::Screenshot second = load("again.png");
    if (second.px.empty()) return;
    EXPECT_TRUE(blue(second.at(300, 130))) << std::hex << second.at(300, 130);
    std::filesystem::remove_all(dir);
}
