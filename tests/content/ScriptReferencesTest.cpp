// What the game script and the config documents name: files in the built asset folder,
// mini-games with a class and a library, and locale ids in every language.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "game/mg/MinigameRegistry.h"

namespace {

namespace fs = std::filesystem;

std::string buildDir() { return QF_BUILD_DIR; }
std::string configDoc(const std::string& name) { return buildDir() + "/app/config/" + name; }
std::string external(const std::string& rel) { return buildDir() + "/assets_external/" + rel; }

// Visits elements in document order, a parent before its children. The node passed in is not
// itself visited, and text and comments are skipped.
void eachNode(const pugi::xml_node& root, const std::function<void(const pugi::xml_node&)>& f) {
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        f(n);
        eachNode(n, f);
    }
}

// Loads on construction. A failure is recorded but does not stop the test: the document stays
// empty, and the walks over it find nothing. pugixml documents cannot be copied, so these are
// built in place and passed by pointer or reference.
struct Document {
    pugi::xml_document doc;
    explicit Document(const std::string& path) {
        const auto result = doc.load_file(path.c_str());
        EXPECT_TRUE(result) << path << ": " << result.description();
    }
};

// The files a document names, each with where it was named.
using Names = std::map<std::string, std::string>;

// Actions whose parameters are locale ids: the type and which parameters.
const std::map<std::string, std::vector<const char*>> TEXT_ACTIONS{
    {"show_message", {"param0"}}, {"show_new_task", {"param0", "param1"}},
    {"show_tutorial", {"param0"}}, {"show_alert", {"param0"}},  {"show_messagebox", {"param0"}},
};
// Attributes that hold locale ids wherever they appear in the script and the start-up document.
const std::set<std::string> TEXT_ATTRIBUTES{"name", "description", "npc_start", "npc_txt", "short_txt", "full_txt",
                                            "text", "date", "period", "txt", "instructions",
                                            "description_preearned", "description_earned"};

// The whole value must match, so "MSG_1" is an id while "Hello", "0.9" and an empty string are
// not. This lets callers pass missing attributes without a check. The pattern is static because
// building a regex is costly.
bool looksLikeId(const std::string& v) {
    static const std::regex id("[A-Z][A-Z0-9_]*");
    return std::regex_match(v, id);
}

// The script's short action types ("msg" for "show_message") and the long types they stand for.
std::map<std::string, std::string> shortTypes(const pugi::xml_node& root) {
    // The path accepts a root element of whatever name. A document without `actions_diary` gives a
    // null node, which has no children, and so an empty map.
    std::map<std::string, std::string> types;
    for (auto a : root.select_node("/*/actions_diary").node().children("action"))
        types[a.attribute("shortType").value()] = a.attribute("type").value();
    return types;
}

// A type that is not in the table comes back unchanged, so long types, unknown ones and documents
// without a table all work.
std::string actionType(const pugi::xml_node& action, const std::map<std::string, std::string>& shorts) {
    const std::string type = action.attribute("type").value();
    auto it = shorts.find(type);
    return it == shorts.end() ? type : it->second;
}

// Declarations share the tag "action" with real uses. Without this test, the table's own entries
// would be read as actions of the story.
bool isActionDeclaration(const pugi::xml_node& n) { return std::string(n.parent().name()) == "actions_diary"; }

// Collects ids from two sources, text attributes on elements and the parameters of text actions.
// `emplace` keeps the first place an id was met, so a failure names one spot even if the id is
// used often.
void localeIdsOf(const pugi::xml_node& root, const std::string& doc, Names& ids) {
    const auto shorts = shortTypes(root);
    eachNode(root, [&](const pugi::xml_node& n) {
        const std::string tag = n.name();
        for (auto a : n.attributes()) {
            const std::string name = a.name(), value = a.value();
            // A variable's or a dialogue's own name is no text.
            if (tag == "VAR" || value.empty()) continue;
            if (TEXT_ATTRIBUTES.count(name) && looksLikeId(value)) ids.emplace(value, doc + " <" + tag + " " + name + ">");
        }
        if (tag == "action" && !isActionDeclaration(n)) {
            auto it = TEXT_ACTIONS.find(actionType(n, shorts));
            // The lookup goes by the resolved long type, so an action written as "msg" is found
            // under "show_message".
            if (it != TEXT_ACTIONS.end())
                for (const char* p : it->second)
                    if (looksLikeId(n.attribute(p).value()))
                        ids.emplace(n.attribute(p).value(), doc + " action " + it->first);
        }
    });
}

// Returns a set, which hides repeated ids; the test for duplicates therefore reads the documents
// itself. A failed load gives an empty set, and the ids sought in it are then reported as missing.
std::set<std::string> localeDocument(const std::string& lang) {
    std::set<std::string> ids;
    pugi::xml_document doc;
    const std::string path = buildDir() + "/app/locale/" + lang + "/Locale.xml";
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    for (auto item : doc.child("data").children("localeitem")) ids.insert(item.attribute("id").value());
    return ids;
}

}  // namespace

TEST(ScriptReferences, EverySoundVideoAndLibraryTheScriptNamesIsBuilt) {
    Document script(configDoc("Config.xml")), init(configDoc("Init.xml"));
    Names files;
    for (Document* d : {&script, &init}) {
        const std::string doc = d == &script ? "Config.xml" : "Init.xml";
        // The short types are resolved with the table of the same document, before its walk
        // begins.
        const auto shorts = shortTypes(d->doc);
        eachNode(d->doc, [&](const pugi::xml_node& n) {
            const std::string tag = n.name();
            if ((tag == "chapter" || tag == "scene") && *n.attribute("soundId").value())
                files.emplace("sound/music/" + std::string(n.attribute("soundId").value()), doc + " " + tag);
            if (tag == "subtitle" && *n.attribute("vo").value())
                files.emplace("sound/voice/" + std::string(n.attribute("vo").value()), doc + " subtitle");
            // The parameter is not checked for being empty: a `play_sound` without a name gives
            // "sound/fx/", which is no regular file, so it is reported as well.
            if (tag == "action" && !isActionDeclaration(n) && actionType(n, shorts) == "play_sound")
                files.emplace("sound/fx/" + std::string(n.attribute("param0").value()), doc + " play_sound");
            // Videos are named with their extension wherever they appear.
            for (auto a : n.attributes()) {
                // The folder part is dropped: a value "clips/a.flv" is looked for as
                // "video/a.flv". The size test keeps the subtraction from wrapping and passes over
                // a bare ".flv".
                const std::string v = a.value();
                if (v.size() > 4 && v.compare(v.size() - 4, 4, ".flv") == 0)
                    files.emplace("video/" + fs::path(v).filename().string(), doc + " " + tag);
            }
            // Every scene but a subscene has a library of its own; a subscene is a symbol of its parent's.
            if (tag == "scene" && std::string(n.attribute("type").value()) != "subscene")
                files.emplace(std::string(n.attribute("id").value()) + ".zip", doc + " scene");
        });
    }
    // The start-up pieces every run loads.
    for (const char* f : {"ui_mainmenu.zip", "ui_ingame.zip", "splash1.png", "video/intro.flv",
                          "sound/music/musix_main_menu.mp3"})
        files.emplace(f, "start-up");
    // Shows that the walks found something; the start-up list alone adds five entries.
    EXPECT_GT(files.size(), 10u);
    // Files are checked after the collection, once per path, however many places name it.
    for (const auto& [file, where] : files) EXPECT_TRUE(fs::is_regular_file(external(file))) << file << " (" << where << ")";
}

TEST(ScriptReferences, EveryMiniGameRecordHasARegisteredClassAndALibrary) {
    Document script(configDoc("Config.xml"));
    std::set<std::string> records;
    // A set, so a game recorded more than once is checked once.
    eachNode(script.doc, [&](const pugi::xml_node& n) {
        if (std::string(n.name()) == "minigame") records.insert(n.attribute("id").value());
    });
    // The games the content builds a library for are the ones the script may open.
    for (const std::string& id : MinigameRegistry::ids()) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(fs::is_regular_file(external(id + ".zip"))) << "a registered game without a library";
    }
    // The opposite direction: a record needs both a class and a library. A registered game without
    // a record is no failure here.
    for (const std::string& id : records) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(MinigameRegistry::has(id)) << "a mini-game record without a class";
        EXPECT_TRUE(fs::is_regular_file(external(id + ".zip"))) << "a mini-game record without a library";
    }
}

TEST(ScriptReferences, EveryLocaleIdIsInAllFourLanguages) {
    Names ids;
    for (const char* name : {"Config.xml", "Init.xml", "DiaryStructure.xml"}) {
        // A document that is not in the build is skipped; `ui.xml` below has no such exception.
        if (!fs::exists(configDoc(name))) continue;
        Document d(configDoc(name));
        localeIdsOf(d.doc, name, ids);
    }
    // The interface settings name their texts in `text`.
    Document ui(configDoc("ui.xml"));
    // The parent's tag goes into the message, to tell which group of settings holds the text.
    eachNode(ui.doc, [&](const pugi::xml_node& n) {
        const std::string v = n.attribute("text").value();
        if (looksLikeId(v)) ids.emplace(v, std::string("ui.xml <") + n.parent().name() + ">");
    });
    // Checked before the languages, since an empty collection would pass in each of them.
    EXPECT_GT(ids.size(), 40u);
    for (const char* lang : {"en", "ru", "de", "ko"}) {
        SCOPED_TRACE(lang);
        const auto present = localeDocument(lang);
        for (const auto& [id, where] : ids) EXPECT_TRUE(present.count(id)) << id << " (" << where << ")";
    }
}

TEST(ScriptReferences, NoLocaleIdIsGivenTwiceInADocument) {
    for (const char* lang : {"en", "ru", "de", "ko"}) {
        pugi::xml_document doc;
        const std::string path = buildDir() + "/app/locale/" + lang + "/Locale.xml";
        // Fatal, so an unreadable document ends the test and the languages after it are not looked
        // at.
        ASSERT_TRUE(doc.load_file(path.c_str())) << path;
        std::set<std::string> seen;
        for (auto item : doc.child("data").children("localeitem"))
            EXPECT_TRUE(seen.insert(item.attribute("id").value()).second) << lang << ": " << item.attribute("id").value();
        // The set holds distinct ids, so repeats cannot help a thin document over this bound.
        EXPECT_GT(seen.size(), 100u) << lang;
    }
}
