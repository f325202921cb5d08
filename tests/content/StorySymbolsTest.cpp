// What the story's documents name in the interface and diary libraries, read from the
// documents themselves: a diary record, a tutorial page, a cutscene frame, a cursor or a
// subscene frame that the script names but the pack lacks fails here, not in play. And
// the story holds together: every mini-game, game event, achievement and subtitle set
// the script names exists, and every achievement can be earned.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "game/Core/Consts.h"
#include "platform/anim/Library.h"
#include "platform/anim/LibraryContent.h"

namespace {

std::string configDoc(const std::string& name) { return std::string(QF_BUILD_DIR) + "/app/config/" + name; }

void eachNode(const pugi::xml_node& root, const std::function<void(const pugi::xml_node&)>& f) {
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element) continue;
        f(n);
        eachNode(n, f);
    }
}

// A built library, read through the library reader, with its movies' layer names.
struct Built {
    std::map<std::string, std::set<std::string>> movies;

    explicit Built(const std::string& name) {
        platform::anim::LibraryContent content;
        std::string error;
        const std::string path = std::string(QF_BUILD_DIR) + "/assets_external/" + name + ".zip";
        EXPECT_TRUE(platform::anim::loadLibraryContentFromFile(path, 1, content, error)) << path << ": " << error;
        const auto data = content.data;
        library_ = platform::anim::Library::fromContent(std::move(content), name);
        for (const auto& m : data.movies) {
            auto& layers = movies[m.id];
            for (const auto& l : m.layers) layers.insert(l.name);
        }
    }
    bool image(const std::string& s) const { return library_->hasSymbol(s) && library_->isImageSymbol(s); }
    bool movie(const std::string& s) const { return library_->hasSymbol(s) && library_->isMovieSymbol(s); }
    bool has(const std::string& movieId, const std::string& layer) const {
        auto it = movies.find(movieId);
        return it != movies.end() && it->second.count(layer);
    }

private:
    std::shared_ptr<platform::anim::Library> library_;
};

struct Doc {
    pugi::xml_document doc;
    explicit Doc(const std::string& name) {
        const auto result = doc.load_file(configDoc(name).c_str());
        EXPECT_TRUE(result) << name << ": " << result.description();
    }
};

// The script's actions of one (long or short) type: the values of one parameter.
std::multimap<std::string, std::string> actionParams(const pugi::xml_node& root) {
    std::map<std::string, std::string> shorts;
    for (auto a : root.select_node("/*/actions_diary").node().children("action"))
        shorts[a.attribute("shortType").value()] = a.attribute("type").value();
    std::multimap<std::string, std::string> out;  // "type/paramN" -> value
    eachNode(root, [&](const pugi::xml_node& n) {
        if (std::string(n.name()) != "action" || std::string(n.parent().name()) == "actions_diary") return;
        std::string type = n.attribute("type").value();
        if (auto it = shorts.find(type); it != shorts.end()) type = it->second;
        for (const char* p : {"param0", "param1", "param2"})
            if (*n.attribute(p).value()) out.emplace(type + "/" + p, n.attribute(p).value());
    });
    return out;
}

std::set<std::string> valuesOf(const std::multimap<std::string, std::string>& params, const std::string& key) {
    std::set<std::string> out;
    auto [from, to] = params.equal_range(key);
    for (auto it = from; it != to; ++it) out.insert(it->second);
    return out;
}

}  // namespace

TEST(StorySymbols, EveryDiaryRecordAndItsPicturesAreInTheDiaryLibrary) {
    Doc script("Config.xml"), structure("DiaryStructure.xml");
    Built diary("diary");
    std::set<std::string> records;
    for (auto page : structure.doc.child("data").children("page"))
        for (auto item : page.children("item")) {
            const std::string id = item.attribute("id").value();
            SCOPED_TRACE(id);
            EXPECT_TRUE(records.insert(id).second) << "a record listed twice";
            for (auto o : item.children("displayObject")) {
                const std::string type = o.attribute("type").value(), name = o.attribute("name").value();
                if (type == "Sprite") {
                    EXPECT_TRUE(diary.image(name)) << "no picture " << name;
                } else if (type == "Movie") {
                    EXPECT_TRUE(diary.movie(name)) << "no movie " << name;
                }
            }
        }
    // Every record the script reveals is on a page.
    const auto revealed = valuesOf(actionParams(script.doc), "show_diary_item/param0");
    EXPECT_GE(revealed.size(), 15u);
    for (const auto& id : revealed) EXPECT_TRUE(records.count(id)) << "the script reveals " << id << ", no page lists it";
    // A thumbnail of the narrative clip is a record's, and opens that record's large picture.
    ASSERT_TRUE(diary.movie("mc_narrative_clip"));
    for (const auto& thumbnail : diary.movies.at("mc_narrative_clip")) {
        EXPECT_TRUE(records.count(thumbnail)) << "the thumbnail " << thumbnail << " is no record's";
        EXPECT_TRUE(diary.movie(thumbnail + "_big")) << "no large picture for " << thumbnail;
    }
}

TEST(StorySymbols, EveryPageFrameAndCursorTheScriptNamesIsInTheInterfaceLibrary) {
    Doc script("Config.xml");
    Built ui("ui_ingame");
    const auto params = actionParams(script.doc);
    // Tutorial pages: the text and the focus the overlay grows from.
    const auto pages = valuesOf(params, "show_tutorial/param1");
    EXPECT_FALSE(pages.empty());
    for (const auto& page : pages) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(ui.movie(page)) << "no tutorial page";
        EXPECT_TRUE(ui.has(page, "i_txt_tutor"));
        EXPECT_TRUE(ui.has(page, "i_hole_0") || ui.has(page, "tutor_border")) << "no focus";
    }
    // Cutscene frames: the video's place, the subtitle and the skip button.
    for (const auto& frame : valuesOf(params, "load_cutscene_movie/param2")) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(ui.movie(frame)) << "no cutscene frame";
        for (const char* child : {"i_mc_flv_container", "i_txt_subtitle", "i_btn_skip"}) EXPECT_TRUE(ui.has(frame, child));
    }
    // Cursors: those the items name and the item types' defaults.
    const Consts& c = Consts::instance();
    std::set<std::string> cursors{c.CURSOR_STANDARD, c.CURSOR_LOOK, c.CURSOR_QUESTION};
    std::set<std::string> frames{"mc_subscene_bg_universal", "mc_subscene_bg_borderless"};
    eachNode(script.doc, [&](const pugi::xml_node& n) {
        if (*n.attribute("cursor").value()) cursors.insert(n.attribute("cursor").value());
        if (std::string(n.name()) == "scene" && *n.attribute("frame").value()) frames.insert(n.attribute("frame").value());
    });
    EXPECT_GE(cursors.size(), 6u);
    for (const auto& cursor : cursors) EXPECT_TRUE(ui.image(cursor)) << "no cursor picture " << cursor;
    for (const auto& frame : frames) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(ui.movie(frame)) << "no subscene frame";
        for (const char* child : {"i_black_bg", "i_container", "btn_close_ss"}) EXPECT_TRUE(ui.has(frame, child));
    }
}

TEST(StorySymbols, TheStoryNamesOnlyWhatItHasAndEveryAchievementCanBeEarned) {
    Doc script("Config.xml"), init("Init.xml");
    const auto params = actionParams(script.doc);
    std::set<std::string> minigames, gameEvents, subtitleSets, achievements;
    eachNode(script.doc, [&](const pugi::xml_node& n) {
        const std::string tag = n.name(), id = n.attribute("id").value();
        if (tag == "minigame") minigames.insert(id);
        if (tag == "gameEvent") gameEvents.insert(id);
        if (tag == "subtitleset") subtitleSets.insert(id);
    });
    for (auto a : init.doc.child("data").child("achievements").children("achievement"))
        achievements.insert(a.attribute("id").value());
    ASSERT_EQ(achievements.size(), 5u);

    const auto opened = valuesOf(params, "open_minigame/param0");
    for (const auto& id : opened) EXPECT_TRUE(minigames.count(id)) << "open_minigame " << id;
    // Every mini-game of the script is reached by the story.
    for (const auto& id : minigames) EXPECT_TRUE(opened.count(id)) << id << " is never opened";
    for (const auto& id : valuesOf(params, "run_game_event/param0")) EXPECT_TRUE(gameEvents.count(id)) << id;
    // The OK and cancel of an alert, and the OK of a message box, run game events.
    for (const char* key : {"show_alert/param1", "show_alert/param2", "show_messagebox/param1"})
        for (const auto& id : valuesOf(params, key)) {
            // A message box's scale ("0.9") names no event.
            if (id.find_first_not_of("0123456789.") == std::string::npos) continue;
            EXPECT_TRUE(gameEvents.count(id)) << key << " " << id;
        }
    for (const auto& id : valuesOf(params, "load_cutscene_movie/param1")) EXPECT_TRUE(subtitleSets.count(id)) << id;
    // A variable the script sets or tests, or the final match writes, is declared by the
    // script: a value given to a missing variable is lost, a condition on it dropped.
    std::set<std::string> declared, used = valuesOf(params, "set_variable/param0");
    used.insert("VAR_FINAL_GAME_WON");
    for (auto v : script.doc.child("xml").children("VAR")) declared.insert(v.attribute("name").value());
    eachNode(script.doc, [&](const pugi::xml_node& n) {
        std::string conditions = n.attribute("conditions").value();
        for (std::size_t at = 0; at < conditions.size();) {
            const std::size_t end = std::min(conditions.find(';', at), conditions.size());
            const std::string clause = conditions.substr(at, end - at);
            const std::size_t first = clause.find_first_not_of(' ');
            if (first != std::string::npos) used.insert(clause.substr(first, clause.find(' ', first) - first));
            at = end + 1;
        }
    });
    for (const auto& name : used) EXPECT_TRUE(declared.count(name)) << name << " is used but never declared";
    const auto given = valuesOf(params, "give_achievement/param0");
    for (const auto& id : given) EXPECT_TRUE(achievements.count(id)) << "give_achievement " << id;
    for (const auto& id : achievements) EXPECT_TRUE(given.count(id)) << id << " can never be earned";
}

TEST(StorySymbols, EveryTowerGameCountsForTheHubAndWritesItsRecord) {
    Doc script("Config.xml");
    int tower = 0;
    for (auto m : script.doc.child("xml").child("chapter").children("minigame")) {
        const std::string id = m.attribute("id").value();
        if (std::string(m.attribute("scene").value()) != "sc_tower" || id == "mg_othello_final") continue;
        SCOPED_TRACE(id);
        ++tower;
        auto complete = m.child("events").find_child_by_attribute("event", "id", "on_complete");
        ASSERT_TRUE(complete);
        bool counted = false, recorded = false, closed = false;
        for (auto a : complete.children("action")) {
            const std::string type = a.attribute("type").value(), p0 = a.attribute("param0").value();
            counted |= type == "run_game_event" && p0 == "ge_tower_game_done";
            recorded |= type == "show_diary_item" && !p0.empty();
            closed |= type == "deactivate_object" && p0 == "door_" + id.substr(3);
        }
        EXPECT_TRUE(counted) << "not counted by the hub";
        EXPECT_TRUE(recorded) << "no diary record";
        EXPECT_TRUE(closed) << "its door stays open";
    }
    EXPECT_EQ(tower, 11);
    // The hub opens the last door at exactly that count.
    auto done = script.doc.child("xml").child("chapter").child("gameEvents").find_child_by_attribute("gameEvent", "id",
                                                                                                   "ge_tower_game_done");
    ASSERT_TRUE(done);
    auto last = done.find_child_by_attribute("action", "param0", "ge_tower_all_done");
    ASSERT_TRUE(last);
    EXPECT_EQ(std::string(last.attribute("conditions").value()), "VAR_TOWER_GAMES_DONE = " + std::to_string(tower));
}
