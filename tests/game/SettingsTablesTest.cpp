/*
 * Pins the fixed tables of the game by value, so that a changed number, spelling or order shows up
 * as a failure. The constants are read from static members or a single shared object and need no
 * setup. Config holds replaceable static state, so its test resets it before and after use. The
 * Consts fields are reached in three ways: directly, through the field-list macro, and by name at
 * run time.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>

#include "CONFIG/Config.h"
#include "Constants.h"
#include "Core/Consts.h"
#include "Core/ConstsSoundFx.h"
#include "Core/Utils.h"
#include "VersionDifs.h"

TEST(Constants, CannotBeCreatedAndIsReadWithoutAnObject) {
    EXPECT_ANY_THROW(Constants{});
    EXPECT_EQ(Constants::STAGE_WIDTH, 1366);
    EXPECT_EQ(Constants::STAGE_HEIGHT, 768);
    EXPECT_EQ(Constants::OBB_VERSION, "1012000");
    EXPECT_EQ(Constants::OBB_SIZE, "517496887");
    EXPECT_EQ(Constants::FONT_ANTICRIZ, "minifont");
    EXPECT_EQ(Constants::SCENE_ITEM_SUFF_MASKPIXEL, "mask_pixel_");
    EXPECT_EQ(Constants::SCENE_ITEM_SUFF_LOCALIZEDIMG, "i_localized_img_");
    EXPECT_DOUBLE_EQ(Constants::ZOOM_SUBSCENE_MAX, 1.4);
    EXPECT_DOUBLE_EQ(Constants::PAN_KINETIC_SPEED_MIN, 0.2);
    // The array compares in order as well as content. The outer parentheses keep the commas inside
    // the braces from splitting the macro's arguments.
    EXPECT_EQ((std::array<std::string, 4>{"en", "ru", "de", "ko"}), Constants::LANGUAGES_SUPPORTED);
}

// The two font arrays are tied by index alone, so inserting or moving a name in one without the
// other gives wrong fonts. Index 5, for example, turns Candara26 into Candara24, and index 7 turns
// Candara36 into Candara30.
TEST(Constants, KoreanFontSubstitutesStandPositionByPosition) {
    struct Case {
        const char* key;
        const char* korean;
    } cases[] = {
        {"Candara", "Candara30"},   {"Candara16", "Candara16"}, {"Candara20", "Candara20"},
        {"Candara22", "Candara22"}, {"Candara24", "Candara24"}, {"Candara26", "Candara24"},
        {"Candara30", "Candara30"}, {"Candara36", "Candara30"}, {"Diary", "Diary"},
        {"FixNumbers20", "FixNumbers20"}, {"FixNumbers48", "FixNumbers48"},
    };
    // Stops the test on a length mismatch, before the loop indexes FONT_NAMES by the size of this
    // table.
    ASSERT_EQ(std::size(cases), Constants::FONT_NAMES.size());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Constants::FONT_NAMES[i], cases[i].key) << i;
        EXPECT_EQ(Constants::FONT_NAMES_SUBSTITUTES[i], cases[i].korean) << i;
    }
}

TEST(Constants, DefaultTextFieldDescription) {
    // A pugixml node is a handle that doesn't own its data, so the document behind it has to
    // outlive this call.
    pugi::xml_node tf = Constants::TEXT_DEFAULT_XML();
    EXPECT_STREQ(tf.name(), "textField");
    EXPECT_STREQ(tf.attribute("id").value(), "i_tf");
    EXPECT_STREQ(tf.attribute("text").value(), "NO TXT");
    EXPECT_STREQ(tf.attribute("autoSize").value(), "bothDirections");
    // The description is a single element with nothing after it.
    EXPECT_FALSE(tf.next_sibling());
}

TEST(Config, HoldsAnEmptyDataElementUntilSetAndTakesTheFallback) {
    // Clears whatever an earlier test left in the static document.
    CONFIG::Config::resetForTests();
    pugi::xml_node root = CONFIG::Config::xml().document_element();
    EXPECT_STREQ(root.name(), "data");
    EXPECT_FALSE(root.first_child());

    pugi::xml_document doc;
    doc.load_string("<xml><data><chapter id='c1'/></data></xml>");
    CONFIG::Config::setXml(doc);
    // The path now starts at "xml", while the initial document has "data" as its root. In pugixml
    // a missing step yields an empty node and an empty string, so a wrong path fails the
    // comparison rather than crashing.
    EXPECT_STREQ(CONFIG::Config::xml().child("xml").child("data").child("chapter").attribute("id").value(), "c1");

    CONFIG::Config::setFallbackXml();
    // The fallback replaces the document as a whole: it keeps the xml and data levels that readers
    // walk through, but the chapter is gone.
    pugi::xml_node data = CONFIG::Config::xml().child("xml").child("data");
    EXPECT_TRUE(data);
    EXPECT_FALSE(data.first_child());
    // Leaves the initial document behind for tests that run later.
    CONFIG::Config::resetForTests();
}

TEST(Consts, IsOneObjectWhoseCopiesEqualTheEditionTuning) {
    const Consts& c = Consts::instance();
    // Compares addresses, so a copy with equal contents would not pass.
    EXPECT_EQ(&c, &Consts::instance());
    EXPECT_EQ(c.HINT_TIME_NORMAL, 60 * 1000);
    // Checked against the edition's own constant rather than a number, so the two have to change
    // together.
    EXPECT_EQ(c.HINT_TIME_CASUAL, VersionDifs::HINT_TIME_CASUAL);
    EXPECT_EQ(c.SKIP_TIME_CASUAL, 30 * 1000);
    EXPECT_EQ(c.SKIP_TIME_NORMAL, 60 * 1000);
    EXPECT_EQ(c.FLOOD_MAXIMAL_CLICKS_CASUAL, 8);
    EXPECT_EQ(c.FLOOD_MAXIMAL_CLICKS_NORMAL, 4);
    EXPECT_EQ(c.GLINT_TIMEOUT, 10000);
    EXPECT_EQ(c.HIDDEN_ITEM_COLOR, 0xCC9900);
    EXPECT_FALSE(c.HINT_GLOW_ENABLED);
    EXPECT_TRUE(c.HINTS_ACTIVATE_NEXT);
    // Fixes the number of cells, not the layout: 2 by 3 and 3 by 2 both pass.
    EXPECT_EQ(c.HO_X_ROWS * c.HO_Y_ROWS, 6);
    EXPECT_EQ(c.HO_DONE_DELAY, 2);
    EXPECT_EQ(c.PLAYER_ITEM_HEIGHT, 60);
}

// These strings are matched as they stand, so "standart_inventory" and "musix_main_menu.mp3" must
// not be tidied up. Letter case varies between entries as well: BACKGROUND is in capitals,
// hiddenobject is not.
TEST(Consts, SpellingsThatDataRelyOn) {
    const Consts& c = Consts::instance();
    struct Case {
        const std::string& field;
        const char* value;
    } cases[] = {
        {c.ITEM_TYPE_STANDARD_INVENTORY, "standart_inventory"},
        {c.ITEM_TYPE_BACKGROUND, "BACKGROUND"},
        {c.ITEM_TYPE_GO_BACK, "active_to_scene_back"},
        {c.ITEM_TYPE_HIDDENOBJECT, "hiddenobject"},
        {c.SCENE_TYPE_HIDDENOBJECT, "hiddenobject"},
        {c.ACTION_TURNOFF, "turnOff"},
        {c.ACTION_TURNON, "turnOn"},
        {c.ACTION_LOAD_CUTSCENE_MOVIE, "load_cutscene_movie"},
        {c.ACTION_DIALOGUE_SHOW_NPC_TEXT, "dialogue_show_npc_text"},
        {c.ACTION_GOT_COLLECTIBLE, "got_collectible"},
        {c.EVENT_ON_INTERACT_WRONG, "on_interact_wrong"},
        {c.EVENT_ON_SET_HINT_TEXT, "on_set_hint_text"},
        {c.MUSIC_MAIN, "musix_main_menu.mp3"},
        {c.ITEM_DIFICULTY_EASY, "easy"},
        {c.SAVE_GAMEEVENTS, "gameEvents"},
        {c.MESSAGE_CLICKFLOOD, "CLICKFLOOD_MESSAGE"},
        {c.INTERACTIVE_CLASS_PREFIX, "Interactive."},
        {c.CURSOR_QUESTION, "i_cursor_question"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.field, k.value);
    // Two names share one sound, so a new value for either has to be given to both.
    EXPECT_EQ(ConstsSoundFx::SOUNDFX_GEN_VOLUME_MONITOR, ConstsSoundFx::SOUNDFX_GEN_HO_FOUND_OBJECT_2);
    EXPECT_EQ(ConstsSoundFx::SOUNDFX_GEN_HINT_USED_TEXTUAL, "gen_hint_textual.mp3");
}

TEST(Consts, ActionTypesAreTheirLowerCaseNamesSaveFive) {
    // Counts the fields checked, so the test can't pass with an empty list, and adding or dropping
    // an action means changing the total.
    int actions = 0;
// Derives the expected value from the field's own name: ACTION_GOT_COLLECTIBLE loses its first 7
// characters and becomes got_collectible. The exceptions are patched afterwards, so
// ACTION_START_GAME ends as action_start_game. String fields without the prefix are passed over.
#define QF_TEST_STR(field, value)                                                   \
    if (std::string(#field).rfind("ACTION_", 0) == 0) {                             \
        ++actions;                                                                  \
        std::string expected = std::string(#field).substr(7);                       \
        for (auto& ch : expected) ch = char(std::tolower((unsigned char)ch));       \
        if (expected == "turnoff") expected = "turnOff";                            \
        if (expected == "turnon") expected = "turnOn";                              \
        if (expected == "complete_ho") expected = "complete_HO";                    \
        if (expected == "start_game" || expected == "start_game_pressed")           \
            expected = "action_" + expected;                                        \
        EXPECT_EQ(Consts::instance().field, expected) << #field;                    \
    }
// The field list wants a macro for each kind of field; the kinds that are not strings expand to
// nothing.
#define QF_TEST_OTHER(field, value)
    QF_CONSTS_FIELDS(QF_TEST_STR, QF_TEST_OTHER, QF_TEST_OTHER, QF_TEST_OTHER)
#undef QF_TEST_STR
#undef QF_TEST_OTHER
    EXPECT_EQ(actions, 80);  // one per row of the dispatcher and four without a row
}

// The match is on the whole string and on case: active_to_scene_back begins with an accepted type
// and is still refused, as are Active_area and the empty string.
TEST(Consts, ActiveAreaTypes) {
    struct Case {
        const char* type;
        bool active;
    } cases[] = {
        {"active_to_scene", true}, {"active_to_subscene", true}, {"info_area", true}, {"active_area", true},
        {"active_to_scene_back", false}, {"", false}, {"Active_area", false}, {"hiddenobject", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Consts::isTypeAnyActiveArea(c.type), c.active) << c.type;
}

TEST(Consts, FieldsAreFoundByName) {
    const Consts& c = Consts::instance();
    EXPECT_EQ(Utils::getObjectProperty(c, "HO_DONE_DELAY").number(), 2);
    EXPECT_EQ(Utils::getObjectProperty(c, "FLOOD_INTERVAL").number(), 1000);
    EXPECT_EQ(Utils::getObjectProperty(c, "HINT_CONTEXT_DELAY_MULTIPLIER").number(), 0.8);
    EXPECT_EQ(Utils::getObjectProperty(c, "ITEM_TYPE_DRAGGABLE").string(), "draggable");
    // A flag comes back as a number, 1 for true.
    EXPECT_EQ(Utils::getObjectProperty(c, "HINTS_ACTIVATE_NEXT").number(), 1);
    // An unknown name gives the number -1 instead of an error, so a caller can't tell it from a
    // setting that really holds -1.
    auto missing = Utils::getObjectProperty(c, "NO_SUCH_SETTING");
    EXPECT_TRUE(missing.isNumber());
    EXPECT_EQ(missing.number(), -1);
    // Lookup is case-sensitive: the same name in small letters counts as unknown.
    EXPECT_EQ(Utils::getObjectProperty(c, "ho_done_delay").number(), -1);
}
