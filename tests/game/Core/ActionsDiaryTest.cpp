/*
 * Pins how ActionsDiary turns short action names into native ones: the first row with a matching
 * short name and a non-empty type decides, and a name without such a row comes back unchanged. The
 * first two tests build separate tables from XML text, while the last uses the shared instance to
 * show that its table outlasts a change of script.
 */
#include "Core/ActionsDiary.h"

#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {
// The document is destroyed on return, so the table has to hold its own copies of the rows.
ActionsDiary tableOf(const char* text) {
    pugi::xml_document doc;
    doc.load_string(text);
    return ActionsDiary(doc.document_element());
}
}  // namespace

TEST(ActionsDiary, ShortNamesTranslateByTheFirstUsableRow) {
    auto table = tableOf(R"(<xml>
        <actions_diary>
            <action type="show_object" shortType="show"/>
            <action type="hide_object" shortType="show"/>
            <action type="" shortType="hide"/>
            <action type="hide_object" shortType="hide"/>
            <action type="" shortType="blank"/>
            <action type="load_scene" shortType="load_subscene"/>
            <action type="x"/>
        </actions_diary>
        <actions_diary><action type="ignored" shortType="second"/></actions_diary>
    </xml>)");
    // Rows that can't translate anything are still counted, but the second actions_diary block
    // adds none.
    EXPECT_EQ(table.items().size(), 7u);
    struct Case {
        std::string type, native;
    } cases[] = {
        {"show", "show_object"},        // first matching row
        {"hide", "hide_object"},        // a row with an empty type is never used
        {"blank", "blank"},
        {"load_subscene", "load_scene"},  // a short name may redirect a native one
        {"show_object", "show_object"},
        {"unknown", "unknown"},
        {"SHOW", "SHOW"},
        {"second", "second"},
        {"", ""},                       // not the row whose short name is absent
    };
    for (const auto& c : cases) EXPECT_EQ(table.getActionTranslation(c.type), c.native) << c.type;
}

TEST(ActionsDiary, NoTableGivesNames) {
    auto table = tableOf("<xml><VAR name='a'/></xml>");
    EXPECT_TRUE(table.items().empty());
    EXPECT_EQ(table.getActionTranslation("show"), "show");
}

using ActionsDiaryInstance = ScriptFixture;

TEST_F(ActionsDiaryInstance, ReadsTheScriptOnceAtFirstUse) {
    useScript(R"(<xml><actions_diary><action type="show_object" shortType="show"/></actions_diary></xml>)");
    EXPECT_EQ(ActionsDiary::instance().getActionTranslation("show"), "show_object");
    pugi::xml_document other;
    other.load_string(R"(<xml><actions_diary><action type="hide_object" shortType="show"/></actions_diary></xml>)");
    // The instance was filled by the lookup above, so this script goes unread and show keeps its
    // old meaning. A test that swaps scripts needs ActionsDiary::resetForTests.
    CONFIG::Config::setXml(other);
    EXPECT_EQ(ActionsDiary::instance().getActionTranslation("show"), "show_object");
}
