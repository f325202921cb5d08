/*
 * Checks how the set of script variables is loaded, edited and cleared, mostly by comparing
 * flattened lists of its contents after each step. loadFromXML replaces what the shared set holds:
 * a given document supplies fixed variables, while null goes back to the script set by useScript.
 * The static xml_list keeps the given document between calls, so the steps of the lifecycle test
 * build on one another and depend on their order.
 */
#include "Core/GlobalVariables.h"

#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

std::shared_ptr<const pugi::xml_document> document(const char* text) {
    auto doc = std::make_shared<pugi::xml_document>();
    doc->load_string(text);
    return doc;
}

// A variable VAR_FIXED with value f that is fixed reads "VAR_FIXED=f!", so one comparison covers
// order, duplicates, values and the fixed flag.
std::vector<std::string> namesOf(const GlobalVariables& set) {
    std::vector<std::string> out;
    for (const auto& v : set) out.push_back(v->id() + "=" + v->storedValue() + (v->fixed ? "!" : ""));
    return out;
}

}  // namespace

using GlobalVariablesTest = ScriptFixture;

TEST_F(GlobalVariablesTest, LoadsEveryVarOfTheRootInOrderDuplicatesKept) {
    useScript(R"(<xml>
        <VAR name="VAR_A" value="1"/>
        <chapter id="c"><VAR name="VAR_NESTED" value="x"/></chapter>
        <VAR name="VAR_B"/>
        <VAR name="VAR_A" value="2"/>
        <VAR value="nameless"/>
    </xml>)");
    // Only direct children of the root are read, which leaves out VAR_NESTED. A missing value or
    // name becomes an empty string instead of dropping the entry.
    EXPECT_EQ(namesOf(vars()), (std::vector<std::string>{"VAR_A=1", "VAR_B=", "VAR_A=2", "=nameless"}));
    EXPECT_EQ(vars().getVariableByName("VAR_A")->storedValue(), "1");
    EXPECT_EQ(vars().getVariableByName("VAR_NESTED"), nullptr);
    EXPECT_EQ(vars().getVariableByName("var_a"), nullptr);
    EXPECT_EQ(GlobalVariables::xml_list, nullptr);
}

TEST_F(GlobalVariablesTest, LifecycleOfTheGlobalSet) {
    useScript(R"(<xml><VAR name="VAR_SCRIPT" value="s"/></xml>)");

    // Start-up: the start-up document's variables, fixed.
    auto init = document(R"(<Init><VAR name="VAR_FIXED" value="f"/></Init>)");
    GlobalVariables::loadFromXML(init);
    EXPECT_EQ(namesOf(vars()), (std::vector<std::string>{"VAR_FIXED=f!"}));
    EXPECT_EQ(GlobalVariables::xml_list, init);

    // A new game reloads from the kept document, then the map loads the script.
    GlobalVariables::loadFromXML(GlobalVariables::xml_list);
    EXPECT_EQ(namesOf(vars()), (std::vector<std::string>{"VAR_FIXED=f!"}));
    GlobalVariables::loadFromXML(nullptr);
    EXPECT_EQ(namesOf(vars()), (std::vector<std::string>{"VAR_SCRIPT=s"}));
    EXPECT_EQ(GlobalVariables::xml_list, nullptr);

    // An existing name is changed in place and an unknown one is appended. Neither is fixed, so
    // the clear below removes both.
    vars().setVarValue("VAR_SCRIPT", "changed");
    vars().setVarValue("VAR_NEW", "n");
    EXPECT_EQ(namesOf(vars()), (std::vector<std::string>{"VAR_SCRIPT=changed", "VAR_NEW=n"}));

    // Back at the main menu only fixed variables stay.
    vars().clear();
    EXPECT_EQ(vars().itemsCount(), 0);

    // The copy overload keeps its own document.
    {
        // The document dies at the end of this block, so the reload at the end of the test can
        // only work from a copy.
        pugi::xml_document temporary;
        temporary.load_string(R"(<Init><VAR name="VAR_F1" value="1"/><VAR name="VAR_F2" value="2"/></Init>)");
        GlobalVariables::loadFromXML(temporary);
    }
    vars().setVarValue("VAR_PLAYED", "1");
    vars().clear();
    EXPECT_EQ(namesOf(vars()), (std::vector<std::string>{"VAR_F1=1!", "VAR_F2=2!"}));
    vars().clear();
    EXPECT_EQ(vars().itemsCount(), 2);
    // Reloading replaces the two fixed variables; appending would give four.
    GlobalVariables::loadFromXML(GlobalVariables::xml_list);
    EXPECT_EQ(vars().itemsCount(), 2);
}

TEST_F(GlobalVariablesTest, PlayerCopyHoldsPlainVariables) {
    GlobalVariables copy;
    copy.addItem(std::make_shared<GameVariable>("VAR_A", "1"));
    copy.addItem(std::make_shared<GameVariable>("VAR_A", "2"));
    EXPECT_EQ(copy.getVariableByName("VAR_A")->storedValue(), "1");
    // With duplicate names the write goes to the first match, the same entry a lookup returns.
    copy.setVarValue("VAR_A", "3");
    EXPECT_EQ(copy.getItem(0)->storedValue(), "3");
    EXPECT_EQ(copy.getItem(1)->storedValue(), "2");
    EXPECT_EQ(copy.getItem(2), nullptr);
    copy.clear();
    EXPECT_EQ(copy.itemsCount(), 0);
}
