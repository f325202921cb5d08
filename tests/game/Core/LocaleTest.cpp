/*
 * Checks the translation table from parsing to lookup. A test installs a document source, load()
 * reads it and appends its entries, and getTranslation takes the first entry with the id, fills in
 * the player name and script variables and turns bars into line breaks, or gives back the id if
 * there is no entry. The source has to be set before load(), since that is when it is read. The
 * table, the players and the variables are singletons, so the fixture resets all three before and
 * after each test.
 */
#include "Core/Locale.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "CONFIG/LocaleConfig.h"
#include "Core/GlobalVariables.h"
#include "Core/PlayerManager.h"
#include "platform/assets/AssetStore.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

namespace {

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Locale::resetForTests();
        PlayerManager::instance().resetForTests();
        GlobalVariables::instance().clear();
    }
    void TearDown() override {
        Locale::resetForTests();
        PlayerManager::instance().resetForTests();
        GlobalVariables::instance().clear();
    }
    // The manager holds the same object that is returned, so a test can rename or deactivate the
    // player and see the effect on the next lookup.
    static std::shared_ptr<Player> activePlayer(const std::string& name) {
        auto p = std::make_shared<Player>();
        p->name = name;
        p->setActive(true);
        PlayerManager::instance().addPlayer(p);
        return p;
    }

    // The lambda keeps its own copy of the text, so the source can be read again by a later load.
    static void useDocument(const std::string& text) {
        Locale::setDocumentSource([text] { return std::optional<std::string>(text); });
    }
    static void useVariables(std::vector<std::pair<std::string, std::string>> vars) {
        for (const auto& [id, value] : vars) GlobalVariables::instance().addItem(std::make_shared<GameVariable>(id, value));
    }
    static Locale& L() { return Locale::instance(); }
};

// The text starts with a UTF-8 byte order mark, which the loader has to accept. Of its elements,
// 13 are localeitem children of the root; the nested one and the one named other must not become
// entries.
const char* const DOC =
    "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<data>\n"
    "  <!-- ================ INTERFACE ================ -->\n"
    "  <localeitem id=\"I_OK\">OK</localeitem>\n"
    "  <localeitem id=\"PADDED\">\n\t  Two  words \n </localeitem>\n"
    "  <localeitem id=\"LINES\">first|second||third</localeitem>\n"
    "  <localeitem id=\"SUBTITLE_PAUSE\">||</localeitem>\n"
    "  <localeitem id=\"HELLO\">Hello, %username%! Bye, %username%.</localeitem>\n"
    "  <localeitem id=\"COLLECT\">%VAR_GL_COLLECT_FOUND% of %VAR_GL_COLLECT_TOTAL% (%VAR_GL_COLLECT_FOUND%)</localeitem>\n"
    "  <localeitem id=\"PERCENT\">Loaded 50% | %NOT_A_VAR%</localeitem>\n"
    "  <localeitem id=\"ESCAPED\">a &amp; b &lt;c&gt;</localeitem>\n"
    "  <localeitem id=\"DUP\">first one</localeitem>\n"
    "  <localeitem id=\"DUP\">second one</localeitem>\n"
    "  <localeitem>no id</localeitem>\n"
    "  <localeitem id=\"EMPTY\"></localeitem>\n"
    "  <group><localeitem id=\"NESTED\">too deep</localeitem></group>\n"
    "  <other id=\"OTHER\">not an entry</other>\n"
    "  <localeitem id=\"RU\">\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</localeitem>\n"
    "</data>\n";

}  // namespace

TEST_F(LocaleTest, ReadsEntriesInDocumentOrder) {
    useDocument(DOC);
    L().load();
    ASSERT_EQ(L().items.count(), 13);
    EXPECT_EQ(L().items.getItem(0)->id, "I_OK");
    // Index 10 is the entry without an id attribute. It is kept under an empty id, so looking up
    // an empty id finds it.
    EXPECT_EQ(L().items.getItem(10)->id, "");
    EXPECT_EQ(L().items.getItem(9)->text, "second one");  // duplicates are all kept
    EXPECT_EQ(LocaleConfig::xml()->document_element().name(), std::string("data"));

    struct Case {
        const char* id;
        const char* expected;
    };
    // A bar becomes a space and a line break, so "first|second||third" turns into three texts with
    // a blank line before the last. Outer white space is trimmed and inner spaces stay.
    // SUBTITLE_PAUSE keeps its leading space, so trimming comes before the bars are replaced.
    // EMPTY answers with an empty text, not with its id, because the entry exists.
    const Case cases[] = {
        {"I_OK", "OK"},
        {"PADDED", "Two  words"},
        {"LINES", "first \nsecond \n \nthird"},
        {"SUBTITLE_PAUSE", " \n \n"},
        {"ESCAPED", "a & b <c>"},
        {"DUP", "first one"},
        {"", "no id"},
        {"EMPTY", ""},
        {"RU", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"NESTED", "NESTED"},
        {"OTHER", "OTHER"},
        {"i_ok", "i_ok"},  // case matters
        {"NO|SUCH", "NO|SUCH"},  // an unknown id comes back untouched
    };
    for (const Case& c : cases) EXPECT_EQ(L().getTranslation(c.id), c.expected) << c.id;
}

TEST_F(LocaleTest, FillsInThePlayerNameAndScriptVariables) {
    useDocument(DOC);
    L().load();
    // Without a player or variables the placeholders stay.
    EXPECT_EQ(L().getTranslation("HELLO"), "Hello, %username%! Bye, %username%.");
    EXPECT_EQ(L().getTranslation("COLLECT"), "%VAR_GL_COLLECT_FOUND% of %VAR_GL_COLLECT_TOTAL% (%VAR_GL_COLLECT_FOUND%)");

    // The bar in the name comes out as a line break, which shows that the name is filled in before
    // bars are replaced.
    auto player = activePlayer("Ann|a");
    useVariables({{"VAR_GL_COLLECT_TOTAL", "12"}, {"VAR_GL_COLLECT_FOUND", "3"}, {"VAR_OTHER", "x"}});
    EXPECT_EQ(L().getTranslation("HELLO"), "Hello, Ann \na! Bye, %username%.");  // first only; "|" of the name too
    // Passing false leaves the player name out, even with an active player.
    EXPECT_EQ(L().getTranslation("HELLO", false), "Hello, %username%! Bye, %username%.");
    // Variables are matched by name, whatever their order in the set. Each one replaces its first
    // placeholder only: 3 and 12 go in, and the second FOUND mark stays.
    EXPECT_EQ(L().getTranslation("COLLECT"), "3 of 12 (%VAR_GL_COLLECT_FOUND%)");
    // A lone percent sign and a placeholder without a variable are left as they are. The two
    // spaces before the break are the one in the text and the one the bar brings.
    EXPECT_EQ(L().getTranslation("PERCENT"), "Loaded 50%  \n %NOT_A_VAR%");

    // Read at every lookup: a renamed player shows at once; the stored text keeps its marks.
    player->name = "Bob";
    EXPECT_EQ(L().getTranslation("HELLO"), "Hello, Bob! Bye, %username%.");
    GlobalVariables::instance().setVarValue("VAR_GL_COLLECT_FOUND", "4");
    EXPECT_EQ(L().getTranslation("COLLECT"), "4 of 12 (%VAR_GL_COLLECT_FOUND%)");
    // Filling in works on a copy. If the stored text were changed, the new name and value above
    // could not have appeared.
    EXPECT_EQ(L().items.getItem(4)->text, "Hello, %username%! Bye, %username%.");

    player->setActive(false);  // no active player
    EXPECT_EQ(L().getTranslation("HELLO"), "Hello, %username%! Bye, %username%.");
}

TEST_F(LocaleTest, MissingIdsAreLoggedOncePerId) {
    useDocument(DOC);
    L().load();
    qftest::LogCapture log;
    EXPECT_EQ(L().getTranslation("IALERT_NOPE"), "IALERT_NOPE");
    // The repeated lookup still answers with the id but adds no second log line. A different
    // missing id gets a line of its own.
    EXPECT_EQ(L().getTranslation("IALERT_NOPE"), "IALERT_NOPE");
    EXPECT_EQ(L().getTranslation("OTHER_NOPE"), "OTHER_NOPE");
    EXPECT_EQ(log.count("no translation for \"IALERT_NOPE\""), 1);
    EXPECT_EQ(log.count("no translation for \"OTHER_NOPE\""), 1);
}

TEST_F(LocaleTest, LoadingTwiceDoublesTheTableButNoAnswer) {
    useDocument(DOC);
    L().load();
    // Entries are appended without clearing the table, so 13 become 26. The first DUP, at index 8,
    // still comes before its copies, so the answer is unchanged.
    L().load();
    EXPECT_EQ(L().items.count(), 26);
    EXPECT_EQ(L().getTranslation("DUP"), "first one");
}

TEST_F(LocaleTest, BeforeLoadingAndWithoutADocumentEveryIdAnswersItself) {
    EXPECT_EQ(L().getTranslation("I_OK"), "I_OK");
    qftest::LogCapture log;
    L().load();  // no source: no asset
    EXPECT_EQ(L().items.count(), 0);
    EXPECT_EQ(L().getTranslation("I_OK"), "I_OK");
    // These lines are logged even though the load finds no document and adds no entries.
    EXPECT_EQ(log.count("LOCALE LOAD"), 3);
    EXPECT_EQ(log.count("no document \"Locale\""), 1);
}

TEST_F(LocaleTest, MalformedDocumentIsReportedAndTheBuiltInOneStays) {
    // The second entry is never closed, so the document is rejected as a whole. Its first entry is
    // complete, yet the lookup below gives "OK" and not "Fine".
    useDocument("<data><localeitem id=\"I_OK\">Fine</localeitem><localeitem id=\"X\">broken</data>");
    qftest::LogCapture log;
    L().load();
    EXPECT_EQ(log.count("not well-formed"), 1);
    EXPECT_EQ(L().getTranslation("I_OK"), "OK");  // from the built-in document
    EXPECT_EQ(L().getTranslation("SUBTITLE_PAUSE"), " \n \n");
}

TEST_F(LocaleTest, ReadsTheLanguageDocumentFromTheAssetStore) {
    // The file comes from the build directory, so the app's locale files must have been put there
    // before this test runs.
    const std::string file = std::string(QF_BUILD_DIR) + "/app/locale/de/Locale.xml";
    platform::AssetStore store;
    store.enqueue(file);
    store.loadQueue(nullptr);
    // The store has to finish loading first, because load() takes the document from what it holds.
    ASSERT_TRUE(store.pumpUntilIdle());
    Locale::setDocumentSource(Locale::documentSourceFor(store));
    L().load();
    // A lower bound is enough here, so adding texts to the language file does not break the test.
    EXPECT_GT(L().items.count(), 50);
    EXPECT_EQ(L().getTranslation("I_CANCEL"), "Abbrechen");
    // The literal is split after two of the escapes because the next letters, b and e, are hex
    // digits and would be read as part of the escape.
    EXPECT_EQ(L().getTranslation("TEXT_SAMPLE_PANGRAM"), "Zw\xC3\xB6lf Boxk\xC3\xA4mpfer jagen \nViktor quer \xC3\xBC" "ber den gro\xC3\x9F" "en Sylter Deich");
}
