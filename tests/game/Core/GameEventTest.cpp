/*
 * Checks how a compound action's text is split into sub-actions, how a GameEvent orders and finds
 * its actions, and how an EventList finds its events. The objects are built in memory; tests that
 * need variables or short type names first load a small script with useScript. Where entries share
 * an id or a type, results are compared by pointer, which shows which of them wins.
 */
#include "Core/EventList.h"
#include "Core/GameEvent.h"

#include <gtest/gtest.h>

#include "ScriptFixture.h"

namespace {

std::shared_ptr<Action> action(const std::string& type, const std::string& id = "") {
    auto a = std::make_shared<Action>(type);
    a->setId(id);
    return a;
}

// "type(p1,p2)" per sub-action, for compact expectations.
std::vector<std::string> describe(const GameEvent& e) {
    std::vector<std::string> out;
    for (const auto& a : e) {
        std::string s = a->type + "(";
        for (int i = 0; i < a->paramCount(); ++i) {
            if (i) s += ",";
            s += a->getParameter(i);
        }
        out.push_back(s + ")");
    }
    return out;
}

}  // namespace

using GameEventTest = ScriptFixture;

TEST_F(GameEventTest, CompoundExpansion) {
    useScript(R"(<xml>
        <VAR name="VAR_PLAN" value="show_object lamp; hide_object box"/>
        <VAR name="VAR_ITEM" value="lamp"/>
        <actions_diary><action type="show_object" shortType="show"/></actions_diary>
    </xml>)");
    // Clauses end at ";" and words are separated by runs of spaces: the first word is the type,
    // the rest are parameters. An empty clause in front or in between still gives an action
    // without a type, so "a;;b" yields three, while a closing ";" adds none.
    struct Case {
        std::string text;
        std::vector<std::string> expanded;
    } cases[] = {
        {"show_object lamp; play_animation   mc_door    open", {"show_object(lamp)", "play_animation(mc_door,open)"}},
        {"show lamp", {"show_object(lamp)"}},
        {"a;  ;b", {"a()", "()", "b()"}},
        {"a;;b", {"a()", "()", "b()"}},
        {"a;b;c;", {"a()", "b()", "c()"}},
        {";a", {"()", "a()"}},
        {"   ", {}},
        {"", {}},
        {"VAR_PLAN", {"show_object(lamp)", "hide_object(box)"}},
        // Sub-action parameters name variables again when they are read.
        {"hide_object VAR_ITEM", {"hide_object(lamp)"}},
        {"a\tb c", {"a\tb(c)"}},
    };
    for (const auto& c : cases) {
        Action compound("compound");
        compound.addParameter(c.text);
        GameEvent e("on_click");
        // An action already in the event shows that expansion appends instead of replacing. It is
        // taken off the front again before the comparison.
        e.addAction(action("first"));
        e.parseCompoundAction(compound);
        auto got = describe(e);
        got.erase(got.begin());
        EXPECT_EQ(got, c.expanded) << c.text;
    }

    // The sub-actions take nothing from the compound action.
    Action compound("compound");
    // Each value set here differs from that of a new action, so anything copied to the sub-action
    // would show in the checks below.
    compound.setId("cid");
    compound.addParameter("a x");
    compound.delay = 100;
    compound.repeatCount = 2;
    compound.blocker = true;
    compound.probability = 0.5;
    compound.targetChapter = "c";
    for (auto& ex : Expression::parseConditions("VAR_ITEM = lamp")) compound.addCondition(ex);
    GameEvent e;
    e.parseCompoundAction(compound);
    ASSERT_EQ(e.actionsCount(), 1);
    auto sub = e.getAction(0);
    EXPECT_EQ(sub->id(), "");
    EXPECT_EQ(sub->delay, -1);
    EXPECT_EQ(sub->repeatCount, -1);
    EXPECT_FALSE(sub->blocker);
    EXPECT_EQ(sub->probability, 1);
    EXPECT_EQ(sub->targetChapter, "");
    EXPECT_TRUE(sub->conditions.empty());

    GameEvent none;
    // A compound without a parameter is accepted and adds nothing.
    none.parseCompoundAction(Action("compound"));
    EXPECT_EQ(none.actionsCount(), 0);
}

TEST_F(GameEventTest, ActionLookupsAndOrder) {
    // "show" is registered as short for show_object, yet the lookups by type below keep the two
    // apart: each matches only its literal text.
    useScript(R"(<xml><actions_diary><action type="show_object" shortType="show"/></actions_diary></xml>)");
    GameEvent e("on_click");
    auto a = action("show", "x");
    auto b = action("show_object", "x");
    auto c = action("hide_object", "c");
    e.addAction(a);
    e.addAction(b);
    e.insertAction(c, 5);  // any position puts it first
    EXPECT_EQ(e.actionsCount(), 3);
    EXPECT_EQ(e.getAction(0), c);
    EXPECT_EQ(e.getAction(3), nullptr);
    // The order is now c, a, b. Both a and b have the id "x", and the earlier one is returned.
    EXPECT_EQ(e.getActionById("x"), a);
    EXPECT_EQ(e.getActionById("none"), nullptr);
    EXPECT_EQ(e.getActionByType("show_object"), b);
    EXPECT_EQ(e.getActionByType("show"), a);
    e.reverse();
    EXPECT_EQ(e.getAction(0), b);
    EXPECT_EQ(e.getAction(2), c);
    e.clearActions();
    EXPECT_EQ(e.actionsCount(), 0);

    GameEvent fresh;
    EXPECT_TRUE(fresh.enabled);
    EXPECT_FALSE(fresh.random || fresh.highPriority || fresh.key || fresh.keepInHand || fresh.fired);
}

TEST_F(GameEventTest, EventListLookups) {
    EventList list;
    auto interactA = std::make_shared<GameEvent>("on_interact");
    interactA->conditions.add("key");
    auto interactB = std::make_shared<GameEvent>("on_interact");
    interactB->conditions.add("Lamp");
    // "lamp" is the second condition, so finding it shows that the whole list is searched, not
    // just its first entry. "LAMP" finds nothing because case counts.
    interactB->conditions.add("lamp");
    auto click1 = std::make_shared<GameEvent>("on_click");
    click1->addAction(action("show_object"));
    auto click2 = std::make_shared<GameEvent>("on_click");
    click2->addAction(action("load_scene"));
    for (auto& e : {interactA, interactB, click1, click2}) list.addEvent(e);

    EXPECT_EQ(list.eventsCount(), 4);
    EXPECT_EQ(list.getEvent(1), interactB);
    EXPECT_EQ(list.getEvent(4), nullptr);
    EXPECT_EQ(list.getEventById("on_click"), click1);
    EXPECT_EQ(list.getEventById("on_open"), nullptr);

    EXPECT_EQ(list.getEventForCondition("on_interact", "key"), interactA);
    EXPECT_EQ(list.getEventForCondition("on_interact", "lamp"), interactB);
    EXPECT_EQ(list.getEventForCondition("on_interact", "LAMP"), nullptr);
    // Event id and condition have to match in the same event: "key" exists, but only under
    // on_interact.
    EXPECT_EQ(list.getEventForCondition("on_click", "key"), nullptr);

    EXPECT_TRUE(list.hasActionInEvent("show_object", "on_click"));
    EXPECT_FALSE(list.hasActionInEvent("load_scene", "on_click"));  // the first event only
    EXPECT_FALSE(list.hasActionInEvent("show_object", "on_none"));
}
