/*
 * Loads one script fixture and compares what the dialogue and subtitle loaders make of it, record
 * by record, with expected values written out by hand. Each test starts from a freshly parsed
 * document whose variables are loaded before the dialogs, because a compound action can take its
 * text from a variable. From there the checks go from dialogue to citate to action, with lookups
 * by id and by index expected to meet in the same object. Subtitle sets are read from the same
 * document and then asked which line is on show at a given second.
 */
#include "Core/Dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Core/SubTitleSet.h"
#include "ScriptFixture.h"
#include "support/TestPaths.h"

namespace {

// Parameters are compared as whole lists, so padding counts: {"lamp_on"} and {"lamp_on", "", "",
// "", ""} are different steps.
struct Step {
    std::string type;
    std::vector<std::string> params;  // as stored in the first five positions or fewer
};

// A wrong count ends only this helper and not the calling test, because a gtest ASSERT returns
// from the function it stands in. It also keeps the loop from asking for actions that don't exist.
void expectActions(const Citate& c, const std::vector<Step>& steps) {
    ASSERT_EQ(c.actionsCount(), int(steps.size())) << c.id();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto a = c.getAction(int(i));
        EXPECT_EQ(a->type, steps[i].type) << c.id() << " #" << i;
        std::vector<std::string> params;
        for (int p = 0; p < a->paramCount(); ++p) params.push_back(a->getParameter(p));
        EXPECT_EQ(params, steps[i].params) << c.id() << " #" << i;
    }
}

// Accepts exactly ten letters or digits. An id written in the script such as "own_show" fails on
// both its length and its underscore.
bool isGeneratedId(const std::string& id) {
    if (id.size() != 10) return false;
    for (char ch : id)
        if (!std::isalnum(static_cast<unsigned char>(ch))) return false;
    // The cast in the loop above is needed because isalnum is undefined for negative char values.
    return true;
}

}  // namespace

class DialogsTest : public ScriptFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an unread
        // script.
        ASSERT_TRUE(doc.load_file((qftest::sourceDir() + "/game/fixtures/script/Config.xml").c_str()));
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        // Has to follow setXml: with a null argument the variables come from the configured
        // script, three of them for this fixture.
        GlobalVariables::loadFromXML(nullptr);
    }
    pugi::xml_node root() { return doc.document_element(); }

    pugi::xml_document doc;
};

TEST_F(DialogsTest, VariablesOfTheScript) {
    ASSERT_EQ(vars().itemsCount(), 3);
    EXPECT_EQ(vars().getItem(0)->id(), "VAR_KEEPER_MET");
    EXPECT_EQ(vars().getItem(1)->value(), "off");
    // This value is itself an action text. The citate "again" in the second dialogue gets its
    // start_dialog action from it.
    EXPECT_EQ(vars().getItem(2)->value(), "start_dialog keeper_2");
    for (const auto& v : vars()) EXPECT_FALSE(v->fixed);
}

TEST_F(DialogsTest, DialoguesRecordByRecord) {
    Dialogs dialogs;
    // pugixml's child() returns the first element of that name, so a later dialogs list never
    // reaches the loader.
    dialogs.loadFromXML(root().child("dialogs"));
    ASSERT_EQ(dialogs.count(), 2);
    EXPECT_EQ(dialogs.getDialogById("ignored_second_list"), nullptr);
    EXPECT_EQ(dialogs.getDialogById("none"), nullptr);
    // Indexes run from 0 to 1 here; one past the end gives null, as an unknown id does.
    EXPECT_EQ(dialogs.getDialog(2), nullptr);

    auto keeper = dialogs.getDialogById("keeper");
    // Both lookups must return the very same object, not two equal copies.
    ASSERT_EQ(keeper, dialogs.getDialog(0));
    EXPECT_EQ(keeper->npc_start, "DLG_KEEPER_HELLO");
    EXPECT_EQ(keeper->character, "char_keeper");
    EXPECT_EQ(keeper->uiInterface, "default");
    EXPECT_FALSE(keeper->shown);
    EXPECT_EQ(keeper->userCitate, "");
    EXPECT_EQ(keeper->npcCitate, "");
    ASSERT_EQ(keeper->citatesCount(), 4);
    EXPECT_EQ(keeper->getCitateById("none"), nullptr);
    EXPECT_EQ(keeper->getCitate(4), nullptr);

    const std::string npc = "dialogue_show_npc_text";
    // Collects the ids of the opening actions that the loader inserted itself, for the uniqueness
    // check at the end.
    std::set<std::string> generated;

    auto lamp = keeper->getCitateById("ask_lamp");
    ASSERT_EQ(lamp, keeper->getCitate(0));
    EXPECT_EQ(lamp->npc_txt, "DLG_KEEPER_LAMP");
    EXPECT_EQ(lamp->short_txt, "DLG_ASK_LAMP_SHORT");
    EXPECT_EQ(lamp->txt, "DLG_ASK_LAMP");
    EXPECT_EQ(lamp->character, "");
    EXPECT_TRUE(lamp->enabled);
    EXPECT_EQ(lamp->index, 2);
    EXPECT_FALSE(lamp->sayed);
    EXPECT_FALSE(lamp->stateChanged);
    // The opening line first, the compound expanded in its place, short names
    // translated inside the expansion, the compound's own condition gone.
    expectActions(*lamp, {{npc, {}},
                          {"set_variable", {"VAR_KEEPER_MET", "+1", "", "", ""}},
                          {"show_object", {"lamp_on"}},
                          {"play_sound", {"keeper_laugh.mp3"}},
                          {"", {}}});
    // The inserted opening line has no id in the script, so it gets a random one. Only its form
    // can be checked.
    EXPECT_TRUE(isGeneratedId(lamp->getAction(0)->id())) << lamp->getAction(0)->id();
    generated.insert(lamp->getAction(0)->id());
    EXPECT_TRUE(lamp->getAction(2)->conditions.empty());
    EXPECT_EQ(lamp->getAction(2)->szConditions, "");

    auto key = keeper->getCitate(1);
    EXPECT_EQ(key->id(), "ask_key");
    EXPECT_TRUE(key->enabled);
    EXPECT_EQ(key->index, 0);
    EXPECT_EQ(key->character, "char_cat");
    // This citate brings its own dialogue_show_npc_text, so none is inserted, and the action stays
    // second, where the script put it. Its five padded parameters and its own id tell it from an
    // inserted one, which has no parameters.
    expectActions(*key, {{"show_object", {"key", "", "", "", ""}}, {npc, {"", "", "", "", ""}}});
    EXPECT_EQ(key->getAction(1)->id(), "own_show");

    // A short name for the opening line does not count: a second one goes first.
    auto bye = keeper->getCitate(2);
    EXPECT_FALSE(bye->enabled);
    expectActions(*bye, {{npc, {}}, {"npc", {"", "", "", "", ""}}, {"end_dialog", {"", "", "", "", ""}}});
    EXPECT_EQ(bye->getAction(2)->delay, 500);
    EXPECT_EQ(bye->getAction(2)->repeatCount, 1);
    generated.insert(bye->getAction(0)->id());

    auto secret = keeper->getCitate(3);
    EXPECT_FALSE(secret->enabled);
    EXPECT_EQ(secret->index, 0);
    EXPECT_EQ(secret->txt, "");
    expectActions(*secret, {{npc, {}}});
    EXPECT_TRUE(isGeneratedId(secret->getAction(0)->id()));
    generated.insert(secret->getAction(0)->id());

    auto again = dialogs.getDialog(1)->getCitate(0);
    EXPECT_EQ(again->id(), "again");
    EXPECT_FALSE(again->enabled);
    EXPECT_EQ(again->index, 1);
    // The compound text came from a variable's value.
    expectActions(*again, {{npc, {}}, {"start_dialog", {"keeper_2"}}});
    generated.insert(again->getAction(0)->id());

    // A set drops duplicates, so four entries mean four different ids: from ask_lamp, goodbye,
    // secret and again. The citate ask_key is left out because its opening action has an id of its
    // own.
    EXPECT_EQ(generated.size(), 4u);  // each citate draws its own id
}

TEST_F(DialogsTest, LoadingAppendsAndANullElementAddsNothing) {
    Dialogs dialogs;
    // A missing child is a null node in pugixml, not an error, and loading from it must leave the
    // list empty.
    dialogs.loadFromXML(root().child("no_such_element"));
    EXPECT_EQ(dialogs.count(), 0);
    dialogs.addDialog(std::make_shared<Dialog>());
    dialogs.loadFromXML(root().child("dialogs"));
    // The dialogue added by hand keeps index 0 and the two from the script follow it, which puts
    // "keeper" at index 1.
    EXPECT_EQ(dialogs.count(), 3);
    EXPECT_EQ(dialogs.getDialog(1)->id, "keeper");
}

TEST_F(DialogsTest, SubtitleSetsRecordByRecord) {
    std::vector<std::shared_ptr<SubTitleSet>> sets;
    // The sets are built in document order, which the indexes below rely on.
    for (auto s : root().child("videosubtitles").children("subtitleset")) sets.push_back(SubTitleSet::fromXML(s));
    ASSERT_EQ(sets.size(), 2u);

    const auto& intro = *sets[0];
    EXPECT_EQ(intro.id, "intro");
    ASSERT_EQ(intro.params.size(), 4u);
    struct Line {
        std::string text;
        double start, end;
        std::uint32_t color;
        std::string vo;
    } lines[] = {
        {"SUB_INTRO_1", 0, 1, 0, ""},
        {"SUB_INTRO_2", 2, 5, 0xFFFFFF, "vo_intro_2.mp3"},
        {"SUB_INTRO_3", 1, 3, 0, ""},
        {"SUB_INTRO_4", 6, 0, 0, ""},  // an absent end reads as 0: never shown
    };
    // Lines stay in the order of the script and are not sorted by start: the starts run 0, 2, 1,
    // 6.
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(intro.params[i]->text, lines[i].text);
        EXPECT_EQ(intro.params[i]->startFrame, lines[i].start) << i;
        EXPECT_EQ(intro.params[i]->endFrame, lines[i].end) << i;
        EXPECT_EQ(intro.params[i]->color, lines[i].color) << i;
        EXPECT_EQ(intro.params[i]->vo, lines[i].vo) << i;
    }

    // The line on show at each whole second: both bounds excluded, first match.
    const char* shown[] = {nullptr, nullptr, "SUB_INTRO_3", "SUB_INTRO_2", "SUB_INTRO_2", nullptr, nullptr, nullptr};
    // At second 2 the second line is skipped because its start of 2 is excluded, and the third,
    // from 1 to 3, is found. At second 3 the third has ended and the second, from 2 to 5, takes
    // over. At second 1 the first line ends just as the third starts, so nothing shows.
    for (int second = 0; second < 8; ++second) {
        auto line = intro.getSubtitleAt(second);
        if (shown[second]) {
            ASSERT_NE(line, nullptr) << second;
            EXPECT_EQ(line->text, shown[second]) << second;
        } else {
            EXPECT_EQ(line, nullptr) << second;
        }
    }

    const auto& outro = *sets[1];
    ASSERT_EQ(outro.params.size(), 1u);
    EXPECT_EQ(outro.params[0]->startFrame, 0);  // not a number
    EXPECT_EQ(outro.params[0]->color, 0xFFFFFFFFu);  // -1 wraps
    EXPECT_EQ(outro.getSubtitleAt(1)->text, "SUB_OUTRO_1");
}

TEST(SubtitleItem, ConstructorTakesWholeUnsignedNumbers) {
    SubtitleItem plain;
    EXPECT_EQ(plain.text, "");
    // With both bounds excluded, the default span from 0 to 1 covers no whole second.
    EXPECT_EQ(plain.startFrame, 0);
    EXPECT_EQ(plain.endFrame, 1);
    EXPECT_EQ(plain.color, 0xDDDDDDu);
    EXPECT_EQ(plain.vo, "");

    // Fractions are cut off, not rounded: 2.9 becomes 2, 5.99 becomes 5 and 255.5 becomes 255.
    SubtitleItem line("T", 2.9, 5.99, 255.5);
    EXPECT_EQ(line.startFrame, 2);
    EXPECT_EQ(line.endFrame, 5);
    EXPECT_EQ(line.color, 255u);

    // Out-of-range numbers wrap modulo 2^32: -1 becomes 4294967295, and 1e300, a multiple of 2^32,
    // becomes 0. NaN has no whole part and also reads as 0.
    SubtitleItem odd("T", std::nan(""), -1, 1e300);
    EXPECT_EQ(odd.startFrame, 0);
    EXPECT_EQ(odd.endFrame, 4294967295.0);
    EXPECT_EQ(odd.color, 0u);
}
