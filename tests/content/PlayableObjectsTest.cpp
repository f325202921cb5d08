// What the story asks a player to do must be doable: an interactive object with events of
// its own (a safe, a puzzle) is read as inactive unless the script says otherwise, and an
// inactive object takes no touch; and a variable the script's paws and shop add to must be
// one of the script's own, since the start-up document's are gone while a game runs.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <set>
#include <string>

namespace {

pugi::xml_document script() {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((std::string(QF_BUILD_DIR) + "/app/config/Config.xml").c_str()));
    return doc;
}

}  // namespace

TEST(PlayableObjects, EveryInteractiveObjectWithEventsIsActive) {
    const auto doc = script();
    int checked = 0;
    for (const auto& found : doc.select_nodes("//item[@type='interactive_object']")) {
        const pugi::xml_node item = found.node();
        if (!item.child("events")) continue;
        ++checked;
        EXPECT_STREQ(item.attribute("active").as_string(), "true") << item.attribute("id").as_string();
    }
    EXPECT_GE(checked, 2) << "the hall's safe and the tower's puzzle";
}

TEST(PlayableObjects, EveryVariableTheScriptChangesIsDeclaredByIt) {
    const auto doc = script();
    std::set<std::string> declared;
    for (const auto& v : doc.document_element().children("VAR")) declared.insert(v.attribute("name").as_string());
    for (const auto& found : doc.select_nodes("//action[(@type='set_variable' or @type='set') and @param0]")) {
        const std::string name = found.node().attribute("param0").as_string();
        EXPECT_TRUE(declared.count(name)) << name << " changes nothing: a name no variable has creates nothing";
    }
}
