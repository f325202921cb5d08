// The save-game document: a game changed as the script and the controller would
// change it, saved, and loaded over a fresh map, compared field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CONFIG/Config.h"
#include "Core/ActionsDiary.h"
#include "Core/Dialogs.h"
#include "Core/EngineVars.h"
#include "Core/ExternalUtils.h"
#include "Core/GameCore.h"
#include "Core/GameMap.h"
#include "Core/GlobalVariables.h"
#include "Core/HOScene.h"
#include "Core/InteractiveItem.h"
#include "Core/PlayerManager.h"
#include "Core/SubTitleSet.h"
#include "Core/Variables.h"
#include "TempSaveFolder.h"
#include "Tracer.h"
#include "qx/NumberText.h"
#include "qx/TextOf.h"
#include "support/TestPaths.h"

namespace {

std::string fixturePath(const std::string& name) { return qftest::sourceDir() + "/game/" + name; }

// A file that cannot be opened gives an empty string, so a wrong fixture path shows up later, as a
// load that fails. Binary mode keeps the line ends as they are.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Dumps, change checks and edited documents all go through this one number format, so equal values
// have equal text.
std::string num(double v) { return qx::NumberText::format(v); }

// The conditions are printed both as text and as the number of parsed clauses. A load that brings
// back the text but does not parse it would differ only in that number.
void dumpAction(std::ostringstream& o, const Action& a, const std::string& indent) {
    // Ids the script leaves out are drawn at random by each reading, so only the
    // ids the script or the save gives are compared (by the callers).
    o << indent << "action type=" << a.type << " fired=" << a.fired << " repeat=" << num(a.repeatCount)
      << " delay=" << num(a.delay) << " enabled=" << a.enabled << " p=" << num(a.probability) << " blocker=" << a.blocker
      << " ts=" << a.targetScene << " tc=" << a.targetChapter << " cond=[" << a.szConditions << "]#"
      << a.conditions.size() << " params=";
    // Raw parameters, so that a variable's name counts and not its value at the moment; each is
    // bracketed so that an empty one still shows.
    for (int i = 0; i < a.paramCount(); ++i) o << "[" << a.rawParameter(i) << "]";
    o << "\n";
}

void dumpEvents(std::ostringstream& o, const EventList* list, const std::string& indent) {
    // A missing list prints nothing, the same as an empty one, so a list that is made but stays
    // empty is no difference. Events are printed in list order, so a changed order is one.
    if (!list) return;
    for (const auto& e : *list) {
        o << indent << "event " << e->id() << " fired=" << e->fired << " key=" << e->key << " conditions=";
        for (const auto& c : e->conditions) o << c << ",";
        o << "\n";
        for (const auto& a : *e) dumpAction(o, *a, indent + "  ");
    }
}

// The global values the save carries (and the world root's own two), each with a
// way to set it to another value. Before a load each one is moved off its saved
// value, so that a field the load leaves out cannot pass by keeping it.
struct GlobalField {
    // Also the key in the map of saved values, so no two fields may share a name.
    const char* name;
    std::function<std::string()> get;
    // Must give a value whose text differs from the present one, since the callers compare what
    // get returns.
    std::function<void()> change;
};

// The lambdas hold a reference to v, not a copy. For statics that is no concern, but a field built
// on a member of the game must not be used after that game is gone.
GlobalField flag(const char* name, bool& v) {
    return {name, [&v] { return qx::textOf(v); }, [&v] { v = !v; }};
}
// A template because the counters are of different number types; going through double lets one
// format print them all.
template <typename Number>
GlobalField number(const char* name, Number& v) {
    return {name, [&v] { return num(double(v)); }, [&v] { v = v + 1; }};
}
// Appending makes the text longer, so the result differs from any starting text, the empty one
// included.
GlobalField text(const char* name, std::string& v) {
    return {name, [&v] { return v; }, [&v] { v += "~"; }};
}

std::vector<GlobalField> globalFields(GameCore& core) {
    // The list serves three users: the dump, the map of saved values and the step that moves
    // values off them. A global that the save gains has to be added here, or the round trip
    // neither compares it nor notices that the load forgot it.
    return {
        // Before SHOW_HINT and SHOW_SKIP, which it sets.
        {"difficulty_norm_extended", [] { return qx::textOf(EngineVars::difficulty_norm_extended()); },
         [] { EngineVars::difficulty_norm_extended(!EngineVars::difficulty_norm_extended()); }},
        number("HINT_TIME", EngineVars::HINT_TIME),
        flag("firstHOWasOpened", EngineVars::firstHOWasOpened),
        number("SKIP_TIME", EngineVars::SKIP_TIME),
        number("FLOOD_MAXIMAL_CLICKS", EngineVars::FLOOD_MAXIMAL_CLICKS),
        flag("SHOW_HO_SILHOUETTE", EngineVars::SHOW_HO_SILHOUETTE),
        flag("COLORIZE_HIDDEN", EngineVars::COLORIZE_HIDDEN),
        flag("SHOW_GLINT", EngineVars::SHOW_GLINT),
        flag("SHOW_HINT", EngineVars::SHOW_HINT),
        flag("SHOW_SKIP", EngineVars::SHOW_SKIP),
        text("task", EngineVars::diaryTask),
        text("comment", EngineVars::diaryTaskComment),
        flag("custom_difficulty", EngineVars::custom_difficulty),
        flag("custom_casual_glints", EngineVars::custom_casual_glints),
        flag("custom_ho_glow", EngineVars::custom_ho_glow),
        flag("custom_ho_penalty", EngineVars::custom_ho_penalty),
        flag("custom_ho_silhouette", EngineVars::custom_ho_silhouette),
        number("custom_hint_charge_time", EngineVars::custom_hint_charge_time),
        number("custom_skip_charge_time", EngineVars::custom_skip_charge_time),
        flag("rated", EngineVars::rated),
        flag("difficultNorm", Variables::difficultNorm),
        flag("showTutorial", Variables::showTutorial),
        text("hintMessage", Variables::hintMessage),
        flag("hintButtonVisible", Variables::hintButtonVisible),
        flag("interfaceVisible", Variables::interfaceVisible),
        flag("showClickFloodMessage", Variables::showClickFloodMessage),
        flag("collectibleShown", Variables::collectibleShown),
        number("diary_page", Diary::currentPage),
        number("diary_last_page", Diary::lastPage),
        text("player", core.player),
        flag("firstTutorialShown", core.firstTutorialShown),
        {"shownTexts",
         [] {
             // The brackets keep the entries apart: "a" and "b" give "[a][b]", while one entry
             // "ab" gives "[ab]".
             std::string all;
             for (const auto& t : EngineVars::shownTexts) all += "[" + t + "]";
             return all;
         },
         [] { EngineVars::shownTexts.add("~"); }},
    };
}

// What globalFields and the global variables hold now, by name.
std::map<std::string, std::string> savedValues(GameCore& core) {
    std::map<std::string, std::string> values;
    for (const auto& f : globalFields(core)) values[f.name] = f.get();
    // The prefix keeps a script variable from overwriting a field that has the same name.
    for (const auto& v : GlobalVariables::instance()) values["VAR " + v->id()] = v->storedValue();
    return values;
}

// Moves every field and global variable off the value it had when `saved` was taken.
void moveOffSavedValues(GameCore& core, const std::map<std::string, std::string>& saved) {
    for (const auto& f : globalFields(core)) {
        // Changed only when it still equals the saved value. A flag saved as false that a new run
        // starts as true is off already, and flipping it would put it right back on the saved
        // value.
        if (f.get() == saved.at(f.name)) f.change();
        // Checked after each change, because a field that could not be moved off would make the
        // round trip prove nothing about it.
        EXPECT_NE(f.get(), saved.at(f.name)) << f.name;
    }
    // A variable that was not there at the time of the save has no value to move off and is left
    // alone.
    for (const auto& v : GlobalVariables::instance())
        if (auto it = saved.find("VAR " + v->id()); it != saved.end() && it->second == v->storedValue())
            v->setValue(v->storedValue() + "~");
}

// Every part of the world and of the global state that the save carries.
std::string dumpWorld(GameCore& core) {
    // The whole state becomes one string, so two worlds are compared by comparing text. Whatever
    // goes in must be the same for the same state, which is why action ids drawn at random stay
    // out of the action lines.
    std::ostringstream o;
    auto chapter = core.gameMap->currentChapter();
    o << "chapter " << (chapter ? chapter->id() : "-") << "\n";
    // Without a current chapter the first line shows "-" and its parts are skipped; inventory,
    // variables, diary, dialogue and globals are still printed.
    if (chapter) {
        o << " sound " << chapter->soundId << " loaded=" << chapter->loaded << "\n";
        for (int i = 0; i < chapter->hintsCount(); ++i) {
            auto h = chapter->getHint(i);
            o << " hint " << h->txt << " " << h->actionId << " " << h->activated << h->eventFired << h->actionPassed
              << "\n";
            dumpEvents(o, h.get(), "  ");
        }
        for (int s = 0; s < chapter->scenesCount(); ++s) {
            auto sc = chapter->getScene(s);
            o << " scene " << sc->id() << " opened=" << sc->wasOpened << " found=" << sc->foundCount << " snd=" << sc->soundId
              << " char=" << sc->defaultCharacter << "\n";
            for (int k = 0; k < sc->itemsCount(); ++k) {
                auto it = sc->getItem(k);
                // A twin of another mode takes no record of its own (its record
                // lands on this mode's twin of the same id): not compared.
                if (sc->getItemById(it->id()) != it) {
                    // The id is printed all the same, so the number and order of the items still
                    // have to agree.
                    o << "  other-mode item " << it->id() << "\n";
                    continue;
                }
                o << "  item " << it->id() << " f" << it->found << " a" << it->active() << " v" << it->visible << " hs"
                  << it->hintShown << " ui" << it->userInteracted << " x=" << num(it->x) << " y=" << num(it->y)
                  << " r=" << num(it->rotation) << " al=" << num(it->alpha) << " dn=" << it->difficulty_norm;
                // Only interactive items carry this extra data, so other items simply have no such
                // part on their line.
                if (auto ii = std::dynamic_pointer_cast<InteractiveItem>(it)) o << " sd=" << ii->saveData->data;
                o << "\n";
                dumpEvents(o, it->events.get(), "   ");
            }
            dumpEvents(o, sc->events.get(), "  ");
        }
        dumpEvents(o, chapter->events.get(), " ");
        o << " game events\n";
        // Printed here and not by dumpEvents, because for game events the action's own id and its
        // run state are what is compared.
        for (const auto& ge : *chapter->gameEvents) {
            o << "  ge " << ge->id() << " key=" << ge->key << " conditions=";
            for (const auto& c : ge->conditions) o << c << ",";
            o << "\n";
            for (const auto& a : *ge) o << "   " << a->id() << " " << a->fired << " " << num(a->delay) << " " << num(a->repeatCount) << "\n";
        }
    }
    o << "inventory";
    for (int i = 0; i < core.inventory->itemsCount(); ++i) o << " " << core.inventory->getItem(i)->id();
    o << "\nvariables";
    for (const auto& v : GlobalVariables::instance()) o << " " << v->id() << "=" << v->storedValue();
    o << "\ndiary " << Diary::currentPage << "/" << Diary::lastPage;
    // Hidden records are left out, so a record that is present but hidden counts the same as one
    // that is absent.
    for (int i = 0; i < core.gameMap->diary->itemsCount(); ++i)
        if (auto d = core.gameMap->diary->getItem(i); d->visible) o << " " << d->id;
    o << "\ndialog ";
    // The dialogue is printed with the enabled state of each line, since a talk changes which
    // lines can be chosen. With none open, nothing follows the heading.
    if (core.currentDialog) {
        o << core.currentDialog->id << " " << core.currentDialog->userCitate << " " << core.currentDialog->npcCitate << " "
          << core.currentDialog->shown;
        for (const auto& c : *core.currentDialog) o << " " << c->id() << c->enabled;
    }
    o << "\nstate";
    for (const auto& f : globalFields(core)) o << " " << f.name << "=" << f.get();
    o << "\nplayer variables";
    // The player keeps a variable list apart from the global one, so a load that restores just one
    // of them shows here.
    if (auto p = PlayerManager::instance().activePlayer())
        for (const auto& v : p->variables) o << " " << v->id() << "=" << v->storedValue();
    o << "\n";
    return o.str();
}

}  // namespace

class GameCoreSaveTest : public TempSaveFolder {
protected:
    void SetUp() override {
        TempSaveFolder::SetUp();
        // Statics outlive a test, so the run is put back to its start here as well as in TearDown,
        // whatever ran before.
        freshRun();
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file(fixturePath("fixtures/world/Config.xml").c_str()));
        CONFIG::Config::setXml(doc);
        ActionsDiary::resetForTests();
        PlayerManager::instance().resetForTests();
        // A load without an active player is refused as NoPlayer, so the player has to be added
        // and made active before any test loads. The member lets a test switch that off again.
        player = std::make_shared<Player>();
        player->name = "Anna";
        PlayerManager::instance().addPlayer(player);
        player->setActive(true);
    }
    // Undoes what SetUp put into the singletons and statics, so later tests find neither this
    // player nor the fixture's configuration. The base class goes last, mirroring SetUp, where it
    // goes first.
    void TearDown() override {
        PlayerManager::instance().resetForTests();
        GlobalVariables::instance() = GlobalVariables();
        freshRun();
        pugi::xml_document empty;
        empty.load_string("<xml/>");
        CONFIG::Config::setXml(empty);
        TempSaveFolder::TearDown();
    }

    // What a new run (or a load right after start-up) begins with.
    static void freshRun() {
        // Cleared on each call, so a test that wants chapters read on demand has to set it again
        // after freshRun, not before.
        GameMap::partitialLoad = false;
        EngineVars::resetToDefaults();
        Variables::resetToDefaults();
        EngineVars::subtitlesSets = std::make_shared<ObjectList<std::shared_ptr<SubTitleSet>>>();
        // Comes after both resets. The tests likewise call it again after changing difficultNorm
        // or the custom settings, before they build the game.
        EngineVars::setDifficultyNorm();
        Diary::currentPage = Diary::lastPage = 0;
        // Assigns into the existing instance, so a reference taken from instance() stays valid but
        // sees the new content.
        GlobalVariables::instance() = GlobalVariables();
    }

    // The controller's part of the document: the root with its first attributes.
    static pugi::xml_node controllerRoot(pugi::xml_document& doc, const std::string& savedScene) {
        // The scene stands in two places, on the root and on the vars element, and a load checks
        // both: an unknown one on vars is refused even when the root's is empty. The vars element
        // is appended before the game adds its own, so it comes first in the file. The returned
        // node belongs to doc and is of no use after it.
        auto root = doc.append_child("data");
        root.append_attribute("savedScene") = savedScene.c_str();
        root.append_child("vars").append_attribute("scene") = savedScene.c_str();
        return root;
    }

    std::shared_ptr<Player> player;
};

TEST_F(GameCoreSaveTest, APlayedGameComesBackFieldByField) {
    // A new game in normal mode with custom settings.
    Variables::difficultNorm = true;
    EngineVars::custom_difficulty = true;
    EngineVars::custom_hint_charge_time = 12345;
    EngineVars::custom_ho_penalty = true;
    EngineVars::custom_casual_glints = false;
    // Called once the mode and custom settings are in place. The switches changed by hand further
    // down come after it, so that it cannot set them again.
    EngineVars::setDifficultyNorm();
    auto core = std::make_shared<GameCore>();
    auto chapter = core->gameMap->getChapterById("ch1");
    ASSERT_TRUE(chapter);
    core->gameMap->setCurrentChapter(chapter);
    // Set by hand and expected back at the end, after a load into a map built anew.
    chapter->loaded = true;
    auto& globals = GlobalVariables::instance();
    auto hall = chapter->getSceneById("sc_hall");
    auto library = std::dynamic_pointer_cast<HOScene>(chapter->getSceneById("sc_library"));
    ASSERT_TRUE(hall && library);

    // Hint and skip switched off without the extended mode, which would switch them
    // off too: only their own attributes bring them back.
    EngineVars::difficulty_norm_extended(false);
    EngineVars::SHOW_HINT = false;
    EngineVars::SHOW_SKIP = false;
    // Different from the custom charge time of 12345, so a load that took one for the other would
    // show.
    EngineVars::HINT_TIME = 44000;
    EngineVars::rated = true;
    Variables::showTutorial = false;
    Variables::hintButtonVisible = false;
    Variables::hintMessage = "HINT_OPEN_CHEST";
    Variables::collectibleShown = true;
    core->player = "Anna";
    core->firstTutorialShown = true;

    // Variables set.
    globals.getVariableByName("VAR_CHEST_OPEN")->setValue("1");
    globals.getVariableByName("VAR_CAT_MOOD")->setValue("awake");
    // The controller keeps the tutorial wish in step with showTutorial.
    globals.setVarValue(GameVariable::TUTORIAL_WISH, "false");
    player->variables.setVarValue(GameVariable::TUTORIAL_WISH, "false");

    // Items taken and moved.
    hall->wasOpened = true;
    auto key = hall->getItemById("key_floor");
    key->found = true;
    key->visible = false;
    key->userInteracted = true;
    // The inventory holds the hall's own item, not a second one; the end of the test checks that
    // the loaded inventory points at the loaded hall's item in the same way.
    core->inventory->putItem(key);
    auto chest = hall->getItemById("chest");
    chest->hintShown = true;
    // Fractions such as 310.5, 0.25 and 0.5 are exact in binary, so they can be compared for
    // equality after a trip through text.
    chest->x = 310.5;
    chest->y = 200;
    chest->rotation = 0.25;
    chest->alpha = 0.5;
    hall->getItemById("amulet_half1")->setActive(true);
    hall->defaultCharacter = "cat";

    // Events fired, their actions changed by running; one action made in play
    // with more than five parameters and a parameter naming a variable.
    auto click = key->events->getEventById("on_click");
    click->fired = true;
    click->getAction(0)->fired = true;
    click->getAction(0)->repeatCount = 0;
    auto interact = chest->events->getEvent(2);
    // The event is taken by position, so its id is checked first: if the script's order changed,
    // the steps below would alter another event.
    ASSERT_EQ(interact->id(), "on_interact");
    interact->fired = true;
    interact->key = true;
    // Leaves one condition of the list, so the load has to replace the script's conditions and not
    // add to them.
    interact->conditions.clear();
    interact->conditions.add("key_spare");
    auto extra = std::make_shared<Action>("show_message");
    extra->setId("a_extra");
    // Index 1 names a variable and index 2 is empty. If the empty one were dropped on the way,
    // "seventh" would come back at index 5 instead of 6.
    for (const char* p : {"MSG_A", "VAR_CAT_MOOD", "", "x", "y", "sixth", "seventh"}) extra->addParameter(p);
    extra->enabled = false;
    extra->probability = 0.25;
    extra->blocker = true;
    extra->delay = 300;
    extra->szConditions = "VAR_CHEST_OPEN = 1";
    // The text alone does not fill the list of parsed conditions. Without this call the dump
    // before the save would show 0 clauses and the one after the load 1.
    GameMap::parseConditions(extra->szConditions, *extra);
    interact->addAction(extra);
    hall->events->getEventById("on_open")->fired = true;
    chapter->events->getEventById("on_open")->fired = true;

    // The hint chain advanced past its first step; the controller marks the
    // events it fires on the way.
    const int eventsBefore = chapter->events->eventsCount();
    chapter->actionFired("a_take_key");
    // The new event is added at the end, so its index is the count taken before the call; the next
    // line relies on that.
    ASSERT_EQ(chapter->events->eventsCount(), eventsBefore + 1) << "the hint-text event";
    chapter->events->getEvent(eventsBefore)->fired = true;
    ASSERT_TRUE(chapter->getHint(0)->eventFired);
    chapter->getHint(0)->getEventById("on_set_hint_text")->fired = true;
    // A count other than the one the hint began with, so that taking it from the script and not
    // from the file would show.
    chapter->getHint(0)->getEventById("on_set_hint_text")->getAction(0)->repeatCount = 4;
    // Hints come back made anew: an unfired hint event has no actions then.
    for (int i = 0; i < chapter->hintsCount(); ++i)
        for (const auto& e : *chapter->getHint(i))
            if (!e->fired) e->clearActions();

    // Game events: one condition used up.
    auto amulet = chapter->gameEvents->getEventById("ge_amulet");
    amulet->conditions.clear();
    // One condition is left of the script's three, as after two of the steps were done.
    amulet->conditions.add("a_take_half2");
    amulet->key = false;

    // The hidden-object scene half done.
    library->wasOpened = true;
    library->getItemById("ho_cup")->found = true;
    library->getItemById("ho_ring")->found = true;
    // The count is stored apart from the items' own flags, so it is set by hand to agree with the
    // two found above.
    library->foundCount = 2;

    // A dialogue open, diary records shown, tutorial texts.
    auto cat = core->gameMap->dialogs->getDialogById("d_cat");
    ASSERT_TRUE(cat);
    core->currentDialog = cat;
    cat->shown = true;
    cat->userCitate = "D_ASK_WHO";
    cat->npcCitate = "D_CAT_I_AM_KEEPERS_CAT";
    // One line switched on and another off, so both directions have to come back.
    cat->getCitateById("c_key")->enabled = true;
    cat->getCitateById("c_bye")->enabled = false;
    core->gameMap->diary->getItemById("d_half1")->visible = true;
    // A record that belongs to another chapter, so the load cannot count on finding it in the map
    // and has to make it. The dump prints its id but not its chapter.
    auto late = std::make_shared<DiaryItem>("d_from_ch2", "ch2");
    late->visible = true;
    core->gameMap->diary->addItem(late);
    Diary::currentPage = 2;
    Diary::lastPage = 3;
    EngineVars::diaryTask = "TASK_CHEST";
    EngineVars::diaryTaskComment = "TASK_CHEST_COMMENT";
    EngineVars::shownTexts.add("Tap the key");
    // Letters of two scripts and a bar inside one entry, so a list joined with a separator, or
    // text that lost its encoding, would not come back the same.
    EngineVars::shownTexts.add("Ключ | 열쇠");

    pugi::xml_document doc;
    core->save(controllerRoot(doc, "sc_hall"));
    ASSERT_TRUE(ExternalUtils::save(doc, player->saveFileName()));
    // Both snapshots have to be taken before freshRun, since much of what they read is static and
    // would be reset.
    const std::string before = dumpWorld(*core);
    const auto saved = savedValues(*core);

    // A new run: fresh statics, a fresh map from the script, every value the save
    // carries set to another one, then the load.
    freshRun();
    core.reset();
    auto loaded = std::make_shared<GameCore>();
    // Runs after the new game is built and before the load: the variables must exist to be
    // changed, and a value that the load skips then keeps the wrong one and shows in the dump.
    moveOffSavedValues(*loaded, saved);
    ASSERT_EQ(loaded->loadFile(player->saveFileName()), GameCore::LoadResult::Ok);
    const std::string after = dumpWorld(*loaded);
    // Compared as a plain truth value so that two very long texts are not printed into the test's
    // output; on a difference they go to files.
    EXPECT_TRUE(after == before) << "see save_before.txt and save_after.txt in the test folder";
    if (after != before) {
        std::ofstream(qftest::binaryDir() + "/save_before.txt") << before;
        std::ofstream(qftest::binaryDir() + "/save_after.txt") << after;
    }

    // A few fields spelled out, so that a fault in both halves still shows.
    auto chest2 = loaded->getSceneById("sc_hall")->getItemById("chest");
    auto restored = chest2->events->getEvent(2)->getActionById("a_extra");
    ASSERT_TRUE(restored);
    // Seven, so the count was stored with the action; without it, five would come back, as in the
    // older form tested below.
    EXPECT_EQ(restored->paramCount(), 7);
    EXPECT_EQ(restored->rawParameter(1), "VAR_CAT_MOOD") << "a variable's name, not its value then";
    // Looks the name up when asked, so this also shows that the variable's own value "awake" came
    // through.
    EXPECT_EQ(restored->getParameter(1), "awake");
    EXPECT_EQ(restored->rawParameter(6), "seventh");
    EXPECT_FALSE(restored->enabled);
    EXPECT_TRUE(restored->blocker);
    EXPECT_DOUBLE_EQ(restored->probability, 0.25);
    EXPECT_EQ(restored->conditions.size(), 1u);
    EXPECT_TRUE(EngineVars::custom_difficulty);
    EXPECT_TRUE(loaded->gameMap->currentChapter()->loaded);
    EXPECT_EQ(loaded->inventory->getItem(0), loaded->getItemById("key_floor"));
    EXPECT_FALSE(loaded->getSceneById("sc_hall")->getItemById("door_tower")->active())
        << "the other mode's twin does not overwrite this mode's item";
}

// Every value of a saved document changed, its ids and names kept.
void changeEveryValue(pugi::xml_node node) {
    for (auto a : node.attributes()) {
        // Both are copied before set_value, because the value pointer lies in the document's own
        // memory, which set_value may overwrite or free.
        const std::string name = a.name(), value = a.value();
        // Names and ids are how a load finds chapters, items and variables; were they changed, the
        // records would merely be passed over and the new values would not be tried.
        if (name == "id" || name == "name" || name == "savedScene" || name == "scene") continue;
        // The order of the tests matters: truth words are flipped, numbers go up by one, so 0
        // becomes 1, and what remains gets a "~", so "ch1_theme.mp3" becomes "ch1_theme.mp3~".
        if (value == "true" || value == "false") a.set_value(value == "true" ? "false" : "true");
        else if (qx::NumberText::isNumeric(value)) a.set_value(num(qx::NumberText::parse(value) + 1).c_str());
        else a.set_value((value + "~").c_str());
    }
    for (auto child : node.children()) changeEveryValue(child);
}

TEST_F(GameCoreSaveTest, ARefusedLoadChangesNothing) {
    for (const bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "chapters read when asked for" : "every chapter read at once");
        freshRun();
        // Has to follow freshRun, which clears it. The second round covers a map where a refused
        // file may ask for a chapter that was not read yet.
        GameMap::partitialLoad = partial;
        // freshRun does not name this list among its resets, so it is emptied here to make the
        // count below belong to this round.
        EngineVars::particles.clear();
        auto source = std::make_shared<GameCore>();
        source->gameMap->loadFromXMLAndConfigure("ch1");
        source->gameMap->setCurrentChapter(source->gameMap->getChapterById("ch1"));
        // These values differ from a plain new game, so a refused load that fell back to defaults
        // would be caught as surely as one that kept the bad values.
        Variables::difficultNorm = true;
        EngineVars::setDifficultyNorm();
        Variables::hintMessage = "HINT_OPEN_CHEST";
        EngineVars::shownTexts.add("Tap the key");
        source->gameMap->diary->getItemById("d_half1")->visible = true;
        source->currentDialog = source->gameMap->dialogs->getDialogById("d_cat");
        pugi::xml_document good;
        source->save(controllerRoot(good, "sc_hall"));
        source.reset();

        // The good game, loaded.
        freshRun();
        GameMap::partitialLoad = partial;
        EngineVars::particles.clear();
        auto core = std::make_shared<GameCore>();
        core->gameMap->loadFromXMLAndConfigure("ch1");
        ASSERT_EQ(core->load(good), GameCore::LoadResult::Ok);
        // The state every refused file must leave behind. It is taken after a successful load, so
        // it is that of a game in progress and not of an empty one.
        const std::string before = dumpWorld(*core);
        // The dump does not print the particles, so their count is kept beside it; it shows
        // whether a chapter read for a refused file left something behind.
        const auto particles = EngineVars::particles.count();

        // Files that differ from it in every value and are refused late.
        struct Case {
            const char* what;
            // Gets the root after all values were changed and breaks one thing in it, so the
            // refusal has a single cause while everything else in the file is new.
            std::function<void(pugi::xml_node)> spoil;
        } cases[] = {
            {"unknown chapter", [](pugi::xml_node root) { root.child("chapter").attribute("id") = "ch_gone"; }},
            {"no chapter", [](pugi::xml_node root) { root.remove_child("chapter"); }},
            {"unknown scene to resume", [](pugi::xml_node root) { root.attribute("savedScene") = "sc_gone"; }},
            {"unknown scene of the view",
             [](pugi::xml_node root) {
                 root.attribute("savedScene") = "";
                 root.child("vars").attribute("scene") = "sc_gone";
             }},
            {"a chapter not yet read, and an unknown scene to resume",
             [](pugi::xml_node root) {
                 root.child("chapter").attribute("id") = "ch2";
                 root.attribute("savedScene") = "sc_gone";
             }},
        };
        // All cases run on the same game, so a change left behind by one refused file would fail
        // the later cases as well.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            pugi::xml_document bad;
            // A deep copy, so spoiling one case touches neither the good document nor the next
            // case.
            bad.reset(good);
            auto root = bad.document_element();
            changeEveryValue(root);
            // Changing values keeps ids, so these two lists would otherwise hold the old entries.
            // The added ones show whether a refused file got into the shown texts or the diary.
            root.append_child("tutorial").append_attribute("id") = "From the bad file";
            root.append_child("visibleDiaryRecord").append_attribute("id") = "d_from_the_bad_file";
            c.spoil(root);
            EXPECT_EQ(core->load(bad), GameCore::LoadResult::Corrupt);
            EXPECT_TRUE(dumpWorld(*core) == before) << dumpWorld(*core) << "\nwas\n" << before;
            EXPECT_EQ(EngineVars::particles.count(), particles);
        }
    }
}

TEST_F(GameCoreSaveTest, RecordsThatEachGiveALineGiveABoundedLog) {
    auto source = std::make_shared<GameCore>();
    source->gameMap->setCurrentChapter(source->gameMap->getChapterById("ch1"));
    pugi::xml_document doc;
    source->save(controllerRoot(doc, "sc_hall"));
    auto hall = doc.document_element().child("chapter").find_child_by_attribute("scene", "id", "sc_hall");
    // Each id is unknown to the script, so each record gives one trace line, 5000 in all without a
    // limit.
    for (int i = 0; i < 5000; ++i)
        hall.append_child("i").append_attribute("id") = ("gone_" + std::to_string(i)).c_str();
    auto core = std::make_shared<GameCore>();
    // Emptied after the games are built, so the lines counted below come from the load alone.
    Tracer::resetForTests();
    ASSERT_EQ(core->load(doc), GameCore::LoadResult::Ok);
    const std::string& log = Tracer::buffer();
    EXPECT_NE(log.find("Can't find item gone_0"), std::string::npos);
    // The limit keeps the first lines and drops the later ones, so the start of the trouble stays
    // readable.
    EXPECT_EQ(log.find("Can't find item gone_4999"), std::string::npos);
    EXPECT_NE(log.find("more lines of the same work not shown"), std::string::npos);
    // 5000 bad records give at most 1001 line ends, the note about lines not shown included.
    EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1001);
    Tracer::show("after the load");
    EXPECT_NE(Tracer::buffer().find("after the load"), std::string::npos) << "the cap ends with the load";
}

TEST_F(GameCoreSaveTest, TheWrittenDocumentHasTheFormOfTheSaveFile) {
    auto core = std::make_shared<GameCore>();
    auto chapter = core->gameMap->getChapterById("ch1");
    core->gameMap->setCurrentChapter(chapter);
    // This variable and the build status set next must both be missing from the VAR elements; the
    // loop below checks each one that was written.
    GlobalVariables::instance().addItem(std::make_shared<GameVariable>("VAR_FIXED_ONE", "1", true));
    GlobalVariables::instance().setVarValue("VAR_GLOBAL_BUILD_STATUS", "debug");
    auto library = chapter->getSceneById("sc_library");
    library->wasOpened = false;
    pugi::xml_document doc;
    core->save(controllerRoot(doc, "sc_hall"));
    auto root = doc.document_element();
    // Element order: vars, VAR..., chapter, then the lists after it.
    auto first = root.first_child();
    // The vars element comes from controllerRoot, so the game has to add its own elements after
    // what the root already holds.
    EXPECT_STREQ(first.name(), "vars");
    EXPECT_STREQ(first.next_sibling().name(), "VAR");
    for (auto v : root.children("VAR")) {
        EXPECT_STRNE(v.attribute("name").value(), "VAR_FIXED_ONE");
        EXPECT_STRNE(v.attribute("name").value(), "VAR_GLOBAL_BUILD_STATUS");
    }
    EXPECT_STREQ(root.attribute("saveFrozen").value(), "false");
    EXPECT_STREQ(root.attribute("custom_difficulty").value(), "false");
    // The attribute means the opposite of its name: "true" stands for a visible control. Saving
    // and loading both keep to this and the older files do too, so it cannot be turned round on
    // one side alone.
    EXPECT_STREQ(root.attribute("hintHidden").value(), "true") << "the hint control is shown";
    auto ch = root.child("chapter");
    EXPECT_STREQ(ch.attribute("id").value(), "ch1");
    EXPECT_STREQ(ch.attribute("sndId").value(), "ch1_theme.mp3");
    auto lib = ch.find_child_by_attribute("scene", "id", "sc_library");
    EXPECT_FALSE(lib.first_child()) << "a hidden-object scene never opened keeps only its attributes";
    EXPECT_FALSE(lib.attribute("wasOpened"));
    auto hall = ch.find_child_by_attribute("scene", "id", "sc_hall");
    auto key = hall.find_child_by_attribute("i", "id", "key_floor");
    ASSERT_TRUE(key);
    // What is not out of the ordinary is not written: an absent attribute converts to false here.
    // The inactive amulet on the next line does get its a="0".
    EXPECT_FALSE(key.attribute("f") || key.attribute("a") || key.attribute("v") || key.attribute("x"));
    EXPECT_STREQ(hall.find_child_by_attribute("i", "id", "amulet_half1").attribute("a").value(), "0");
    auto event = key.child("event");
    // Unlike fired, which is left out when false, key is written even then.
    EXPECT_STREQ(event.attribute("key").value(), "false");
    EXPECT_FALSE(event.attribute("fired"));
    EXPECT_FALSE(event.first_child()) << "an unfired event has no actions";
    // Hints, unlike items and scenes, are rebuilt from the file, so all four have to be written
    // though none was used.
    EXPECT_EQ(std::distance(ch.children("hint").begin(), ch.children("hint").end()), 4);
    auto ge = ch.child("gameEvents").child("gameEvent");
    EXPECT_STREQ(ge.attribute("id").value(), "ge_amulet");
    EXPECT_FALSE(ge.child("action")) << "game-event actions without an id are left out";
    EXPECT_EQ(std::distance(ge.children("condition").begin(), ge.children("condition").end()), 3);
}

TEST_F(GameCoreSaveTest, ASaveInTheOlderFormWithoutTheExtraAttributesLoads) {
    // The fixture is copied under the player's own save name, so the load takes the same path as
    // in a game.
    writeRaw(player->saveFileName(), readFile(fixturePath("Core/data/save_old_form.xml")));
    Tracer::resetForTests();
    auto core = std::make_shared<GameCore>();
    ASSERT_EQ(core->loadFile(player->saveFileName()), GameCore::LoadResult::Ok);
    auto chapter = core->gameMap->currentChapter();
    ASSERT_TRUE(chapter);
    EXPECT_EQ(chapter->id(), "ch1");
    EXPECT_EQ(chapter->soundId, "ch1_night.mp3");
    EXPECT_TRUE(Variables::difficultNorm);
    EXPECT_TRUE(Variables::hintButtonVisible) << "hintHidden=\"true\" means shown";
    // The file lacks the attribute, so the default of a new run does not survive the load; absent
    // counts as false.
    EXPECT_FALSE(Variables::showTutorial) << "absent reads false";
    EXPECT_FALSE(EngineVars::custom_difficulty);
    EXPECT_FALSE(EngineVars::SHOW_SKIP);
    EXPECT_EQ(EngineVars::HINT_TIME, 60000);
    EXPECT_EQ(Diary::currentPage, 1);
    EXPECT_EQ(Diary::lastPage, 2);

    // Variables: saved values into existing ones; the tutorial wish follows showTutorial.
    auto& globals = GlobalVariables::instance();
    EXPECT_EQ(globals.getVariableByName("VAR_CHEST_OPEN")->storedValue(), "1");
    // Saved values go only into variables that the script made; an unknown one is not added.
    EXPECT_FALSE(globals.getVariableByName("VAR_GONE_IN_THIS_VERSION"));
    EXPECT_EQ(globals.getVariableByName(GameVariable::TUTORIAL_WISH)->storedValue(), "false");
    EXPECT_EQ(player->variables.getVariableByName(GameVariable::TUTORIAL_WISH)->storedValue(), "false");

    // Hints made anew from the file.
    ASSERT_EQ(chapter->hintsCount(), 2);
    auto hintText = chapter->getHint(0)->getEventById("on_set_hint_text");
    ASSERT_TRUE(hintText && hintText->fired);
    ASSERT_EQ(hintText->actionsCount(), 1);
    EXPECT_EQ(hintText->getAction(0)->repeatCount, 4);
    // The rule for hints: an event that has not fired comes back with no actions at all, while a
    // fired one gets those in the file.
    EXPECT_EQ(chapter->getHint(0)->getEventById("on_use_hint")->actionsCount(), 0);
    EXPECT_TRUE(chapter->getHint(1)->activated);

    // Items and their events; actions of the older form have five parameters and
    // the default run rules.
    auto hall = chapter->getSceneById("sc_hall");
    auto key = hall->getItemById("key_floor");
    EXPECT_TRUE(key->found && !key->visible && key->userInteracted && key->active());
    auto take = key->events->getEventById("on_click");
    ASSERT_EQ(take->actionsCount(), 1);
    EXPECT_EQ(take->getAction(0)->id(), "a_take_key");
    EXPECT_EQ(take->getAction(0)->repeatCount, 0);
    EXPECT_TRUE(take->getAction(0)->fired);
    auto chest = hall->getItemById("chest");
    EXPECT_DOUBLE_EQ(chest->x, 310.5);
    EXPECT_DOUBLE_EQ(chest->alpha, 0.5);
    auto opened = chest->events->getEvent(2);
    // Position 2 again, as in the round trip: the event's actions are now the file's two and not
    // the script's.
    ASSERT_EQ(opened->actionsCount(), 2);
    EXPECT_TRUE(opened->key);
    EXPECT_EQ(opened->conditions.count(), 1);
    EXPECT_EQ(opened->conditions.itemAt(0), "key_spare");
    auto message = opened->getAction(1);
    EXPECT_EQ(message->paramCount(), 5) << "a sixth parameter of the older form does not come back";
    // Here the value at the time of saving came back as plain text, so later changes of the
    // variable no longer reach this parameter. The present form keeps the name.
    EXPECT_EQ(message->rawParameter(0), "awake");
    EXPECT_EQ(message->szConditions, "VAR_CHEST_OPEN = 1;VAR_NOBODY = 2");
    // The text has two clauses, "VAR_CHEST_OPEN = 1" and "VAR_NOBODY = 2". The text stays whole,
    // but one parsed condition remains, so the unknown variable cannot block the action.
    EXPECT_EQ(message->conditions.size(), 1u) << "a clause naming no variable is dropped";
    EXPECT_TRUE(message->enabled);
    EXPECT_EQ(message->probability, 1);
    EXPECT_FALSE(message->blocker);
    // The default when the file gives none; the first action of the same event does carry a delay,
    // 500.
    EXPECT_EQ(message->delay, -1);
    EXPECT_EQ(opened->getAction(0)->delay, 500);
    EXPECT_FALSE(hall->getItemById("door_tower")->active());

    // The scene's events were saved in another order than the script holds them.
    EXPECT_TRUE(hall->events->getEventById("on_close")->fired);
    EXPECT_EQ(hall->events->getEventById("on_close")->actionsCount(), 1);
    EXPECT_FALSE(hall->events->getEventById("on_open")->fired);
    // Not the rule for hints: an unfired event of a scene is saved without actions, and the load
    // must not take that as a reason to empty the script's list.
    EXPECT_EQ(hall->events->getEventById("on_open")->actionsCount(), 4) << "its script actions stay";

    // A complete hidden-object scene: attributes only, items in script state.
    auto library = chapter->getSceneById("sc_library");
    EXPECT_TRUE(library->wasOpened);
    EXPECT_EQ(library->foundCount, 7);
    // The count says seven were found, yet the items stay unfound: for a finished scene the
    // attributes alone are restored, so code must not work out progress from the items.
    EXPECT_FALSE(library->getItemById("ho_cup")->found);

    // Chapter events: the extra saved one is appended under its id, fired.
    ASSERT_EQ(chapter->events->eventsCount(), 3);
    EXPECT_EQ(chapter->events->getEvent(2)->id(), "on_set_hint_text_2");
    EXPECT_TRUE(chapter->events->getEvent(2)->fired);
    EXPECT_EQ(chapter->events->getEvent(2)->getAction(0)->rawParameter(0), "HINT_OPEN_CHEST");

    // Game events by id; a list used up comes back empty.
    EXPECT_FALSE(chapter->gameEvents->getEventById("ge_amulet")->key);
    // A fired condition is removed from the list, so what comes back is what is still to be done;
    // an empty list is a real state and must replace the script's.
    EXPECT_EQ(chapter->gameEvents->getEventById("ge_amulet")->conditions.count(), 1);
    EXPECT_TRUE(chapter->gameEvents->getEventById("ev_amulet_whole")->key);
    EXPECT_EQ(chapter->gameEvents->getEventById("ev_amulet_whole")->conditions.count(), 0);

    // Inventory: a repeated id twice, an unknown one passed over.
    ASSERT_EQ(core->inventory->itemsCount(), 2);
    // Both places hold the same object, so a repeated id does not make a second item.
    EXPECT_EQ(core->inventory->getItem(0), core->inventory->getItem(1));
    EXPECT_EQ(core->inventory->getItem(0)->id(), "amulet_half1");

    // Lists, diary and dialogue.
    ASSERT_EQ(EngineVars::shownTexts.count(), 1);
    EXPECT_EQ(EngineVars::shownTexts.itemAt(0), "Tap the key");
    EXPECT_TRUE(core->gameMap->diary->getItemById("d_half1")->visible);
    auto late = core->gameMap->diary->getItemById("d_from_a_chapter_not_read");
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->visible);
    // A visible record that the map lacks is made from its id alone; the file does not say which
    // chapter it belongs to, so that stays empty.
    EXPECT_EQ(late->chapter, "");
    ASSERT_TRUE(core->currentDialog);
    EXPECT_EQ(core->currentDialog->id, "d_cat");
    EXPECT_FALSE(core->currentDialog->getCitateById("c_who")->enabled);
    EXPECT_TRUE(core->currentDialog->getCitateById("c_key")->enabled);
    EXPECT_EQ(core->player, "Anna");
    EXPECT_TRUE(core->firstTutorialShown);

    // What the script no longer has is traced and passed over.
    const std::string& log = Tracer::buffer();
    // The load goes on after such records, so these lines are the only trace of what was skipped.
    for (const char* line : {"game load error: Can't find item bg_black", "game load error: Can't find scene sc_removed_since"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_NE(log.find("restored by id"), std::string::npos);
}

TEST_F(GameCoreSaveTest, SavedEventsFollowTheirIdsWhenTheScriptMovedThem) {
    // The script of this version holds the events in another order, with one new
    // and one dropped; positions that still agree are taken as they are.
    EventList list;
    // Two events share the id "on_click", so a match by id also has to keep track of which ones
    // are taken already.
    for (const char* id : {"on_new", "on_open", "on_click", "on_click"}) list.addEvent(std::make_shared<GameEvent>(id));
    pugi::xml_document doc;
    doc.load_string(
        "<i>"
        "<event id=\"on_open\" fired=\"1\"><a type=\"one\"/></event>"
        "<event id=\"on_click\" fired=\"1\"><a type=\"two\"/></event>"
        "<event id=\"on_click\"/>"
        "<event id=\"on_gone\" fired=\"1\"><a type=\"lost\"/></event>"
        "<event id=\"on_extra\" fired=\"1\"><a type=\"three\"/></event>"
        "</i>");
    GameCore::loadEvents(list, doc.first_child());
    // Four from the script and one appended. "on_gone" is at index 3, within the script's four,
    // and is dropped; "on_extra" at index 4 lies past them and is added at the end.
    ASSERT_EQ(list.eventsCount(), 5);
    struct Row {
        const char* id;
        bool fired;
        // The type of the first action, or empty when the event should have none.
        const char* firstAction;
    } rows[] = {{"on_new", false, ""}, {"on_open", true, "one"}, {"on_click", true, "two"},
                {"on_click", false, ""}, {"on_extra", true, "three"}};
    // The first saved "on_click" fired and the second did not, and the rows expect them in that
    // order. "on_new" has no record and keeps its script state.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto e = list.getEvent(i);
        EXPECT_EQ(e->id(), rows[i].id);
        EXPECT_EQ(e->fired, rows[i].fired);
        // An event without actions gives a null action, which is compared as empty text and not
        // followed.
        EXPECT_EQ(e->getAction(0) ? e->getAction(0)->type : "", rows[i].firstAction);
    }
}

TEST_F(GameCoreSaveTest, HostileSaveFilesAreMovedAsideAndTheLoadFails) {
    auto source = std::make_shared<GameCore>();
    source->gameMap->setCurrentChapter(source->gameMap->getChapterById("ch1"));
    pugi::xml_document doc;
    source->save(controllerRoot(doc, "sc_hall"));
    std::ostringstream good;
    // Raw format adds no line breaks or indents, so the pieces replaced below are found exactly as
    // written.
    doc.save(good, "", pugi::format_raw | pugi::format_no_declaration);
    const std::string text = good.str();
    // If the piece is not in the text, find gives npos and replace throws, so a changed file
    // format cannot quietly turn a bad case into a good one.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"malformed", "<data><chapter id=\"ch1\"></data>"},
        {"truncated", text.substr(0, text.size() / 2)},
        {"huge", "<data a=\"" + std::string(ExternalUtils::MAX_FILE_BYTES, 'x') + "\"/>"},
        {"unknown chapter", replaced("<chapter id=\"ch1\"", "<chapter id=\"ch_gone\"")},
        {"no chapter", "<data savedScene=\"sc_hall\"/>"},
        {"unknown scene to resume", replaced("savedScene=\"sc_hall\"", "savedScene=\"sc_gone\"")},
    };
    // The first three files already fail as XML or by size. The last three can be parsed and are
    // refused for what they say, yet end the same way: reported Corrupt and moved aside.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, the file set aside in the round before would satisfy the check below.
        std::filesystem::remove(path(player->saveFileName() + ".corrupt"));
        writeRaw(player->saveFileName(), c.bytes);
        auto core = std::make_shared<GameCore>();
        EXPECT_EQ(core->loadFile(player->saveFileName()), GameCore::LoadResult::Corrupt);
        EXPECT_FALSE(exists(player->saveFileName()));
        EXPECT_TRUE(exists(player->saveFileName() + ".corrupt"));
    }
    // The good file loads, and with no active player it is refused and kept.
    writeRaw(player->saveFileName(), text);
    EXPECT_EQ(std::make_shared<GameCore>()->loadFile(player->saveFileName()), GameCore::LoadResult::Ok);
    player->setActive(false);
    // The player is looked for before the file is touched: the good file stays where it is, and
    // even a missing one gives NoPlayer here and Missing only once the player is active again.
    EXPECT_EQ(std::make_shared<GameCore>()->loadFile(player->saveFileName()), GameCore::LoadResult::NoPlayer);
    EXPECT_EQ(std::make_shared<GameCore>()->load(doc), GameCore::LoadResult::NoPlayer);
    EXPECT_TRUE(exists(player->saveFileName()));
    EXPECT_EQ(std::make_shared<GameCore>()->loadFile("missing.xml"), GameCore::LoadResult::NoPlayer);
    player->setActive(true);
    EXPECT_EQ(std::make_shared<GameCore>()->loadFile("missing.xml"), GameCore::LoadResult::Missing);
}

TEST_F(GameCoreSaveTest, AParameterCountBeyondTheRecordIsBoundedByWhatTheRecordHolds) {
    struct Case {
        const char* rawCount;
        // An upper bound, not an exact count: the record holds raw0 and raw1, and no claimed
        // number may bring more than five parameters.
        int atMost;
    } cases[] = {{"2000000000", 5}, {"1e300", 5}, {"-3", 0}, {"2", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rawCount);
        EventList list;
        list.addEvent(std::make_shared<GameEvent>("on_click"));
        pugi::xml_document doc;
        // The claimed count goes in as text, so it can be a number that fits no int, such as
        // 1e300, or a negative one.
        const std::string text = std::string("<i><event id=\"on_click\" fired=\"1\"><a type=\"t\" rawCount=\"") +
                                 c.rawCount + "\" raw0=\"first\" raw1=\"second\" enabled=\"true\"/></event></i>";
        ASSERT_TRUE(doc.load_string(text.c_str()));
        GameCore::loadEvents(list, doc.first_child());
        auto action = list.getEvent(0)->getAction(0);
        ASSERT_TRUE(action);
        EXPECT_LE(action->paramCount(), c.atMost);
        // With -3 no parameter may come back, so there is nothing to read; in the other cases the
        // two given ones must survive the bounding.
        if (c.atMost >= 2) {
            EXPECT_EQ(action->rawParameter(0), "first");
            EXPECT_EQ(action->rawParameter(1), "second");
        }
    }
}
