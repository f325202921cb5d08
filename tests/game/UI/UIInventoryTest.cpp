// The inventory drawer on the demo interface library: layout, lifting, selecting,
// dragging, combining, received items, rolls and clearing.
#include "HudFixture.h"

#include "platform/render/Filters.h"

using platform::TouchPhase;
using Item = UIInventoryItem;

namespace {

// Puts a built HUD into its quest state and works its inventory drawer as a player would, through
// touches at slot centres, with direct calls for rolls, clearing and received items. give()
// appends to items and to the drawer in the same order, so items[i] and entry(i) stand for the
// same thing as long as both lists are emptied together. What is in the hand is read from the
// EngineVars global that the drawer itself sets.
class Drawer : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        build();
        hud->setState(UIIngame::UI_INGAME_STATE_QUEST);
        run(0.35);  // past the guard of the roll in that the build starts with
    }
    UIInventory& drawer() { return hud->inventory(); }
    std::shared_ptr<Item> entry(int i) { return drawer().uiItems().getItem(i); }
    // Measured at the moment of the call. The slots move with the panel, so a point taken before a
    // roll is stale after it and has to be asked for again.
    platform::Point slot(int i) { return centreOf(entry(i)->slotIcon()); }
    // Only "key" gets a name and a description; the other ids pass an empty name. One redraw
    // follows the whole batch.
    void give(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            auto it = item(id, id == "key" ? "ITEM_KEY" : "");
            if (id == "key") it->description = "ITEM_KEY_DESC";
            items.push_back(it);
            drawer().addItem(it, false);
        }
        drawer().redraw();
    }
    // The tests compare this pointer with entry(i), so they check that the very same entry is in
    // the hand, not just one with an equal id.
    std::shared_ptr<Item> held() const { return EngineVars::inventoryItemInHand; }
    std::vector<SceneItemPtr> items;
};

TEST_F(Drawer, SlotsFillRowsOfSixAndTheRollOutFollowsTheirHeight) {
    give({"key", "amulet", "amulet_half", "amulet_other", "key_floor", "amulet_half1", "amulet_half2"});
    struct Case {
        int index;
        float x, y;
    } cases[] = {{0, 35, 35}, {1, 115, 35}, {5, 435, 35}, {6, 35, 115}};
    // Slots lie 80 units apart with the first at 35: index 5 is at 35 + 5 * 80 = 435, and index 6
    // wraps to x 35 on the second row, at y 35 + 80 = 115.
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(entry(c.index)->slotIcon()->x(), c.x) << c.index;
        EXPECT_FLOAT_EQ(entry(c.index)->slotIcon()->y(), c.y) << c.index;
    }
    EXPECT_EQ(entry(0)->slotIcon()->name(), "key_");
    EXPECT_EQ(entry(0)->inhandIcon->name(), "key_hand_h");
    EXPECT_EQ(entry(1)->inhandIcon->name(), "amulet_h");  // no "amulet_hand": its own symbol again
    EXPECT_EQ(entry(0)->inhandIcon->parent(), stage.get());
    EXPECT_FALSE(entry(0)->inhandIcon->visible());
    ASSERT_TRUE(entry(0)->combineIcon);
    EXPECT_EQ(entry(0)->combineIcon->numChildren(), 1);
    // The qualified call runs the container's own boundsIn and so passes by any override in the
    // class of the place.
    const float height = drawer().itemsPlace()->DisplayObjectContainer::boundsIn(drawer().itemsPlace()->transformationMatrix()).height;
    EXPECT_FLOAT_EQ(drawer().visibleHeight(), height);
    // The second row is centred at y 115, and a slot reaches 35 further down, which gives 150 as
    // the least height for two rows.
    EXPECT_GE(height, 150);
    drawer().rollOut();
    run(0.25);
    // The panel rises by the height of the items plus 20, so a height of 150 would put it 170
    // above startY.
    EXPECT_FLOAT_EQ(drawer().movie()->y(), drawer().startY() - (height + 20));
}

TEST_F(Drawer, APressLiftsATapSelectsAndSmallMovesKeepTheItemTouched) {
    give({"key", "amulet"});
    auto p = slot(0);
    touch(TouchPhase::BEGAN, p.x, p.y);
    ASSERT_EQ(held(), entry(0));
    EXPECT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_TOUCHED);
    // Kept for the rest of the test, so that the later checks look at one and the same icon
    // through the touched, selected and moving states.
    auto hand = held()->inhandIcon;
    EXPECT_TRUE(hand->visible());
    EXPECT_FALSE(entry(0)->slotIcon()->visible());
    EXPECT_FLOAT_EQ(hand->x(), p.x);
    // The lifted icon sits 35 units above the finger, not under it.
    EXPECT_FLOAT_EQ(hand->y(), p.y - 35);
    EXPECT_TRUE(dynamic_cast<platform::GlowFilter*>(hand->filter().get()));
    auto info = drawer().uiPopupInfo();
    EXPECT_TRUE(info->visible());
    EXPECT_EQ(info->parent(), stage.get());
    EXPECT_EQ(info->nameField()->text(), "Old key");
    // The popup stands on the icon: its bottom edge meets the icon's top edge.
    EXPECT_NEAR(info->y() + info->getBounds(stage.get()).height, hand->getBounds(stage.get()).y, 0.01);
    // 19 units is the longest whole move that still counts as a tap; the drag below starts at 20.
    touch(TouchPhase::MOVED, p.x + 19, p.y);
    EXPECT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_TOUCHED);
    touch(TouchPhase::ENDED, p.x + 19, p.y);
    EXPECT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_SELECTED);
    EXPECT_TRUE(hand->visible());
    EXPECT_TRUE(hand->filter());
    EXPECT_TRUE(info->visible());
    // Pressed again and moved 20 units: the drag starts.
    touch(TouchPhase::BEGAN, p.x, p.y);
    EXPECT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_TOUCHED);
    // The distance counts from the new press. The last release was at p.x + 19, so measured from
    // there this would be a move of one unit and no drag.
    touch(TouchPhase::MOVED, p.x + 20, p.y);
    EXPECT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_MOVING);
    EXPECT_FALSE(hand->filter());
    EXPECT_FALSE(info->visible());
    EXPECT_TRUE(drawer().draggingItem());
}

TEST_F(Drawer, CombiningFiresTheSlotItemsEventFirstAndAFailureFiresNothing) {
    struct Case {
        const char* name;
        // The first two say which item is given the other as one it accepts. fromSelected picks
        // the gesture: a tap and then a press on the other slot, or one unbroken drag.
        bool slotAccepts, heldAccepts, fromSelected;
        std::vector<std::string> events;
        // Seconds from the release until the popup closes; a failed combination keeps it up twice
        // as long as a successful one.
        double time;
    } cases[] = {
        {"slot item names the held one", true, false, false, {"amulet on_interact"}, 0.5},
        {"only the held item names the slot's", false, true, false, {"key on_interact"}, 0.5},
        {"both name each other", true, true, true, {"amulet on_interact"}, 0.5},
        {"neither", false, false, true, {}, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The drawer and items are emptied together, so in every case index 0 is again the key and
        // index 1 the amulet, without the acceptances of the case before.
        drawer().clear();
        items.clear();
        itemEvents.clear();
        give({"key", "amulet"});
        if (c.slotAccepts) accepts(items[1], items[0]);
        if (c.heldAccepts) accepts(items[0], items[1]);
        auto a = slot(0), b = slot(1);
        touch(TouchPhase::BEGAN, a.x, a.y);
        if (c.fromSelected) {
            touch(TouchPhase::ENDED, a.x, a.y);
            ASSERT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_SELECTED);
            touch(TouchPhase::BEGAN, b.x, b.y);  // a press on another slot changes nothing
            EXPECT_EQ(held(), entry(0));
            EXPECT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_SELECTED);
        } else {
            touch(TouchPhase::MOVED, b.x, b.y);
            // A dragged item brings the popup up while it is merely over the other slot, before
            // any release.
            EXPECT_TRUE(drawer().uiPopupCombine()->visible());
        }
        touch(TouchPhase::ENDED, b.x, b.y);
        auto popup = drawer().uiPopupCombine();
        EXPECT_TRUE(popup->visible());
        // The order is fixed: the slot's item comes first and the held one second, whichever of
        // them accepts the other.
        EXPECT_EQ(popup->item1(), entry(1)->combineIcon);
        EXPECT_EQ(popup->item2(), entry(0)->combineIcon);
        EXPECT_TRUE(Locker::touchLocked());
        EXPECT_TRUE(itemEvents.empty());
        // Brackets the end of the popup: for 0.5 nothing has fired at 0.45 s and everything is
        // done at 0.55 s. The event comes at the end of the wait, together with the unlocking of
        // touch, and not at the release.
        run(c.time - 0.05);
        EXPECT_TRUE(itemEvents.empty());
        run(0.1);
        EXPECT_EQ(itemEvents, c.events);
        EXPECT_FALSE(Locker::touchLocked());
        EXPECT_FALSE(popup->visible());
        EXPECT_FALSE(held());
        // After a success too the held item goes back to its slot; taking it out of the drawer is
        // left to whoever handles the event.
        EXPECT_TRUE(entry(0)->slotIcon()->visible());
    }
}

TEST_F(Drawer, AHiddenDrawerTakesNoTouchesEvenOnItsSlots) {
    give({"key"});
    // Taken while the drawer is still shown, so that the press lands exactly where the slot was.
    auto p = slot(0);
    drawer().hide();
    touch(TouchPhase::BEGAN, p.x, p.y);
    EXPECT_FALSE(held());
    drawer().show();
    hud->hide();  // only the drawer's own flag counts
    touch(TouchPhase::BEGAN, p.x, p.y);
    EXPECT_TRUE(held());
}

TEST_F(Drawer, ADragMoreThanFortyUnitsAboveThePanelRollsItInAndLowReleasesReturnWithoutAFlight) {
    give({"key", "amulet"});
    drawer().rollOut();
    // Longer than the 0.3 s guard after a roll out; sooner than that the roll in expected below
    // would be refused.
    run(0.4);
    auto p = slot(0);
    touch(TouchPhase::BEGAN, p.x, p.y);
    // 30 units is past the drag threshold of 20, so the moves that follow belong to a real drag.
    touch(TouchPhase::MOVED, p.x, p.y - 30);
    ASSERT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_MOVING);
    // The limit is measured from the panel's rolled-out place, so it is read before the roll in
    // moves the panel. 39 and 41 then lie on either side of 40.
    const float panelY = drawer().movie()->y();
    touch(TouchPhase::MOVED, p.x, panelY - 39);
    EXPECT_TRUE(drawer().rolledOut());
    touch(TouchPhase::MOVED, p.x, panelY - 41);
    EXPECT_FALSE(drawer().rolledOut());
    EXPECT_FALSE(entry(0)->slotIcon()->visible());
    run(0.32);
    EXPECT_TRUE(entry(0)->slotIcon()->visible());  // back in its slot while still dragged
    EXPECT_TRUE(entry(0)->inhandIcon->visible());
    // A release low at the drawer: no flight, no lock.
    touch(TouchPhase::MOVED, p.x, 760);
    // Called directly instead of sending a release, so only the way back is tested; the last touch
    // position, 760, is what makes it immediate.
    drawer().putItemBack(true);
    EXPECT_FALSE(held());
    EXPECT_FALSE(Locker::touchLocked());
    // Up in the scene it flies back, with touch locked for the flight, and lands upright.
    touch(TouchPhase::BEGAN, slot(1).x, slot(1).y);
    touch(TouchPhase::MOVED, 600, 200);
    auto hand = entry(1)->inhandIcon;
    // Tilted on purpose: without this the upright landing checked below would prove nothing.
    hand->setRotation(1);
    drawer().putItemBack(true);
    EXPECT_TRUE(Locker::touchLocked());
    run(0.52);
    EXPECT_FALSE(Locker::touchLocked());
    EXPECT_FALSE(held());
    EXPECT_FLOAT_EQ(hand->rotation(), 0);
}

TEST_F(Drawer, RollGuardsAndAReleaseBesideTheSlots) {
    give({"key"});
    // The drawer is already in, yet this call starts the guard afresh, which is why the roll out
    // right after it is refused.
    drawer().rollIn();
    drawer().rollOut();  // within 0.3 s of the roll in
    EXPECT_FALSE(drawer().rolledOut());
    run(0.35);
    // A release on the panel away from the slots rolls a rolled-in drawer out ...
    auto panel = drawer().movie()->getBounds(stage.get());
    // With a single item in the first slot, a point 10 units in from the right edge and 20 below
    // the top is on the panel but on no slot.
    float x = panel.x + panel.width - 10, y = panel.y + 20;
    tap(x, y);
    EXPECT_TRUE(drawer().rolledOut());
    run(0.35);
    // ... and on a rolled-out one returns a selected item and rolls in.
    auto p = slot(0);
    tap(p.x, p.y);
    ASSERT_EQ(held()->state, Item::UI_INVENTORY_ITEM_STATE_SELECTED);
    // The panel has moved since it was first measured, so its bounds are taken again.
    panel = drawer().movie()->getBounds(stage.get());
    tap(panel.x + panel.width - 10, panel.y + 20);
    EXPECT_FALSE(held());
    EXPECT_FALSE(drawer().rolledOut());
    // A roll in within 0.3 s of a roll out still returns a selected item.
    run(0.35);
    drawer().rollOut();
    p = slot(0);
    tap(p.x, p.y);
    // The guard holds back only the movement: the selected item is returned and its popup closed,
    // while the drawer stays out.
    drawer().rollIn();
    EXPECT_FALSE(held());
    EXPECT_FALSE(drawer().uiPopupInfo()->visible());
    EXPECT_TRUE(drawer().rolledOut());
}

TEST_F(Drawer, AReceivedItemIsOutOfReachDuringItsFlightAndThenTheDrawerRollsOut) {
    give({"key"});
    auto amulet = item("amulet", "ITEM_KEY");
    drawer().processPutItem({600, 300}, amulet);
    auto e = entry(1);
    // During the flight the slot's icon is parked at y 1000 and hidden, so that nothing can press
    // it at its future place.
    EXPECT_FLOAT_EQ(e->slotIcon()->y(), 1000);
    EXPECT_FALSE(e->slotIcon()->visible());
    auto caption = LibraryParser::getTextField(hud->receivedItemInfo().get(), "i_txt_inventory_received_name");
    EXPECT_EQ(caption->text(), "Old key");
    // Where the slot will be, a press finds nothing.
    touch(TouchPhase::BEGAN, slot(0).x + 80, slot(0).y);
    EXPECT_FALSE(held());
    touch(TouchPhase::ENDED, slot(0).x + 80, slot(0).y);
    // Covers the flight and the start of the roll out that follows it.
    run(2.3);
    EXPECT_TRUE(e->slotIcon()->visible());
    EXPECT_FLOAT_EQ(e->slotIcon()->y(), 35);
    EXPECT_TRUE(drawer().rolledOut());
    // Removing items; the last one gone rolls the drawer in.
    run(0.35);
    // An unknown id is ignored and the count stays at 2.
    drawer().removeItem("nothing");
    EXPECT_EQ(drawer().uiItems().count(), 2);
    drawer().removeItem("key");
    drawer().removeItem("amulet");
    EXPECT_FALSE(drawer().rolledOut());
}

TEST_F(Drawer, ClearWhileHoldingLeavesNoHeldItemAndNoIconOnTheStage) {
    give({"key"});
    // This pointer keeps the icon alive past clear(), so its parent can still be checked once the
    // entry is gone.
    auto hand = entry(0)->inhandIcon;
    auto p = slot(0);
    touch(TouchPhase::BEGAN, p.x, p.y);
    ASSERT_TRUE(held());
    drawer().clear();
    EXPECT_FALSE(held());
    EXPECT_FALSE(hand->parent());
    EXPECT_EQ(drawer().uiItems().count(), 0);
    EXPECT_FALSE(drawer().uiPopupInfo()->visible());
}

TEST_F(Drawer, AnItemWithoutAnIconStillGetsASlot) {
    give({"no_such_icon"});
    auto icon = entry(0)->slotIcon();
    // The slot keeps a width of 70 even with no picture for the id, and can be pressed like any
    // other.
    EXPECT_FLOAT_EQ(icon->width(), 70);
    auto p = slot(0);
    touch(TouchPhase::BEGAN, p.x, p.y);
    EXPECT_EQ(held(), entry(0));
}

TEST_F(Drawer, TheInfoPopupStretchesToTheDescription) {
    auto info = drawer().uiPopupInfo();
    auto withText = item("key", "ITEM_KEY");
    withText->description = "ITEM_KEY_DESC";
    // The centre piece takes exactly the height of the text, and the bottom piece sits where the
    // centre ends: top y, plus top height, plus text height.
    info->init(*withText);
    const float textHeight = info->descriptionField()->textBounds().height;
    EXPECT_GT(textHeight, 0);
    EXPECT_NEAR(info->center()->height(), textHeight, 0.01);
    EXPECT_NEAR(info->bottom()->y(), info->top()->y() + info->top()->height() + textHeight, 0.01);
    auto empty = item("key", "ITEM_KEY");
    // The same popup is filled again, so the stretch of the long text must be undone: the centre
    // shrinks to 0 and the bottom closes up to the top.
    info->init(*empty);
    EXPECT_NEAR(info->center()->height(), 0, 0.01);
    EXPECT_NEAR(info->bottom()->y(), info->top()->y() + info->top()->height(), 0.01);
}

TEST_F(Drawer, TheCombinePopupKeepsItsIconsWhileShown) {
    give({"key", "amulet", "amulet_half"});
    auto popup = drawer().uiPopupCombine();
    popup->show(entry(0)->combineIcon, entry(1)->combineIcon);
    // Asked for while the first pair is still up, so it is ignored; otherwise item1 would now be
    // the icon of entry 2.
    popup->show(entry(2)->combineIcon, entry(1)->combineIcon);
    EXPECT_EQ(popup->item1(), entry(0)->combineIcon);
}

}  // namespace
