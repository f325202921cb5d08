// The hidden-object list: which kinds show, their labels and looks, the counter and the
// objects in play.
#include "HudFixture.h"

namespace {

// Each test starts with one hidden-object scene, a fake view over it and the HUD already in the
// hidden-object state. Tests add their items first and then call draw() with the view.
class HoList : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        build();
        scene = std::make_shared<HOScene>();
        scene->type = "hiddenobject";
        view = std::make_shared<FakeSceneView>(scene);
        hud->setState(UIIngame::UI_INGAME_STATE_HO);
    }
    // The kind, not the id or the name, decides which list entry an item falls under: three items
    // of kind "key" share one entry, "Key x3".
    SceneItemPtr add(const std::string& id, const std::string& kind, const std::string& name = "HO_KEY") {
        auto it = item(id, name, kind);
        it->type = "hiddenobject";
        scene->addItem(it);
        return it;
    }
    UIHOBottomMenu& list() { return hud->hoMenu(); }
    std::shared_ptr<UIHoItem> entry(const std::string& kind) { return list().entryOfKind(kind); }
    // Looks in the engine's global set of objects in play, not in the list's entries, so a test
    // can compare what is listed with what can be found.
    bool inPlay(const std::string& id) { return EngineVars::visibleItemsInHO.getItemById(id) != nullptr; }
    std::shared_ptr<HOScene> scene;
    std::shared_ptr<FakeSceneView> view;
};

TEST_F(HoList, FourKindsMakeTwoRowsAndEightKindsShowSixAndKeepTwoOutOfPlay) {
    for (int k = 0; k < 4; ++k) add("a" + std::to_string(k), "k" + std::to_string(k));
    list().draw(view);
    ASSERT_EQ(list().uiItems().count(), 4);
    auto first = entry("k0"), fourth = entry("k3");
    // The second entry stands one width to the right and the fourth is back at x 0 one height
    // down, so a row holds three entries.
    EXPECT_FLOAT_EQ(entry("k1")->x(), first->movie()->width());
    EXPECT_FLOAT_EQ(fourth->x(), 0);
    EXPECT_FLOAT_EQ(fourth->y(), first->movie()->height());
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(inPlay("a" + std::to_string(k)));

    // Hiding throws the entries away. Without that the next draw could not be told from one that
    // adds to the old four.
    list().hide();
    EXPECT_EQ(list().uiItems().count(), 0);
    for (int k = 4; k < 8; ++k) add("a" + std::to_string(k), "k" + std::to_string(k));
    list().show();
    list().draw(view);
    EXPECT_EQ(list().uiItems().count(), 8);
    int shown = 0;
    // Each visible() adds 0 or 1, so the sum is the number of entries on show.
    for (const auto& e : list().uiItems().items()) shown += e->visible();
    EXPECT_EQ(shown, 6);
    EXPECT_FALSE(entry("k6")->visible());
    // a5 belongs to the sixth kind, the last one shown. a6 and a7 have entries too, but hidden
    // ones, and their objects must stay out of play as long as no label asks for them.
    EXPECT_TRUE(inPlay("a5"));
    EXPECT_FALSE(inPlay("a6"));
    EXPECT_FALSE(inPlay("a7"));
    EXPECT_EQ(list().tfCount()->text(), "8");  // every kind counts, listed or not
}

TEST_F(HoList, LeavingTheHiddenObjectStateLetsTheListedViewGo) {
    add("a0", "k0");
    list().setSceneMovie(view);
    list().draw();
    // A weak pointer does not keep the view alive. Once the fixture's own pointer is reset, it
    // expires only when the list has let go as well.
    std::weak_ptr<FakeSceneView> listed = view;
    view.reset();
    hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
    EXPECT_TRUE(listed.expired()) << "the list would keep a closed scene's view, and its art";
    EXPECT_FALSE(list().sceneMovie());
    list().itemFound("a0");  // nothing listed: nothing to cross off
    EXPECT_EQ(list().uiItems().count(), 0);
}

TEST_F(HoList, LabelsCountWhatIsLeftAndAFinishedKindDims) {
    auto k1 = add("key1", "key"), k2 = add("key2", "key"), k3 = add("key3", "key");
    add("cup1", "cup", "HO_CUP");
    // Three keys and a cup make the counter start at 4, and it drops by one with each find. The
    // label loses its number when one key is left and stays "Key" at none, where only the alpha of
    // 0.4 marks the kind as finished.
    struct Step {
        SceneItemPtr found;
        std::string label, counter;
        float alpha;
    } steps[] = {{nullptr, "Key x3", "4", 1}, {k1, "Key x2", "3", 1}, {k2, "Key", "2", 1}, {k3, "Key", "1", 0.4f}};
    for (const auto& s : steps) {
        // The test plays the scene's part: the item's flag and the scene's count are both updated
        // before the list is told. The first step has no item and only draws.
        if (s.found) {
            s.found->found = true;
            ++scene->foundCount;
            list().itemFound(s.found->id());
        } else {
            list().draw(view);
        }
        EXPECT_EQ(entry("key")->text(), s.label);
        EXPECT_EQ(list().tfCount()->text(), s.counter);
        EXPECT_FLOAT_EQ(entry("key")->alpha(), s.alpha);
        EXPECT_TRUE(inPlay("key1"));  // found ones stay in play
    }
    EXPECT_EQ(entry("cup")->text(), "Cup");
}

TEST_F(HoList, AnIdOnlyTheOtherDifficultyShowsChangesNothing) {
    add("key1", "key");
    auto hard = add("key_hard", "key");
    // The item is meant for the other difficulty, yet it still counts in the label, which reads
    // "Key x3" and not "Key x2".
    hard->showOnDifficulty = "hard";
    add("key2", "key");
    list().draw(view);
    EXPECT_EQ(entry("key")->text(), "Key x3");
    // The flag changes before the call, so that a redraw would have something new to show.
    hard->found = true;
    list().itemFound("key_hard");
    list().itemFound("no_such_item");
    EXPECT_EQ(entry("key")->text(), "Key x3");  // not redrawn
}

TEST_F(HoList, ARedrawNeverTakesBackTheHiddenColourOnlyTheActivationRefreshDoes) {
    // Both settings are global and outlive the test, so its last two lines set them again.
    Variables::difficultNorm = true;
    EngineVars::COLORIZE_HIDDEN = false;
    auto k1 = add("key1", "key");
    k1->difficulty_norm = true;
    k1->isHidden = true;
    list().draw(view);
    const auto hidden = std::uint32_t(Consts::instance().HIDDEN_ITEM_COLOR);
    EXPECT_EQ(entry("key")->color(), hidden);
    // The item is no longer hidden from here on, but the entry keeps the hidden colour through a
    // full draw. Only setItemActiveInactive() brings back the entry's default colour.
    k1->isHidden = false;
    list().draw(view);
    EXPECT_EQ(entry("key")->color(), hidden);
    list().setItemActiveInactive("key1");
    EXPECT_EQ(entry("key")->color(), entry("key")->defColor());
    EngineVars::COLORIZE_HIDDEN = true;
    Variables::difficultNorm = false;
}

}  // namespace
