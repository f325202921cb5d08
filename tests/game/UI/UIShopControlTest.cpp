// The shop screen over the demo layout.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../Core/BusRecorder.h"
#include "ShopFixture.h"
#include "TextFieldQB.h"
#include "Tracer.h"
#include "platform/display/Image.h"
#include "platform/app/Application.h"
#include "platform/render/Filters.h"
#include "platform/render/Renderer.h"
#include "support/GoldenImage.h"
#include "support/TestPaths.h"
#include "support/GoldenWindow.h"

using namespace platform;

namespace {

class ShopTest : public ShopFixture {
protected:
    UIShopControl& shop = *UIShopControl::instance();
    std::shared_ptr<UIShopItem> view(const std::string& id) { return shop.getItemById(id); }
    std::string counter() const {
        return LibraryParser::getTextField(screen.get(), "i_txt_shop_coins")->text();
    }
    bool shown(const char* name) const {
        auto o = shop.window()->getChildByName(name);
        return o && o->visible();
    }
    std::string face() const {
        auto faces = screen->getChildByName("cat_face")->asContainer()->getChildByName("i_faces")->asContainer();
        std::string shownFaces;
        for (const auto& f : faces->children())
            if (f->visible()) shownFaces += (shownFaces.empty() ? "" : ",") + f->name();
        return shownFaces;
    }
    // Opens the item's window, then presses one of its buttons.
    void select(const std::string& id) {
        shop.windowHide();
        run(0.2);
        shop.windowShow(view(id));
        run(0.2);
    }
    void buy(const std::string& id) {
        select(id);
        shop.handleClickBuy();
    }
    void wear(const std::string& id) {
        select(id);
        shop.handleClickWear();
    }
    void remove(const std::string& id) {
        select(id);
        shop.handleClickRemove();
    }
};

TEST_F(ShopTest, TheDisplayRuleFollowsOwnedAndWorn) {
    activate("0");
    bind(shop);
    ASSERT_EQ(shop.getItemsList().count(), 5);
    auto hat = view("cat_hat");
    ASSERT_TRUE(hat);
    struct Row {
        bool own, inUse;
        bool shelf, glow;
        float alpha;
        bool shadow, tag, icon;
    } rows[] = {
        {false, false, true, true, 0.5f, false, true, false},
        {true, false, true, false, 1.0f, true, false, false},
        {true, true, false, false, 1.0f, false, false, true},
        {false, true, false, true, 0.5f, false, true, true},
    };
    for (const auto& r : rows) {
        hat->isOwn = r.own;
        hat->inUse = r.inUse;
        hat->checkVisibilityImmediate();
        SCOPED_TRACE(std::to_string(r.own) + std::to_string(r.inUse));
        EXPECT_EQ(hat->mcInv()->visible(), r.shelf);
        EXPECT_EQ(hat->mcInv()->filter() == shop.glow(), r.glow);
        EXPECT_EQ(bool(hat->mcInv()->filter()), r.glow);
        EXPECT_FLOAT_EQ(hat->mcInv()->alpha(), r.alpha);
        EXPECT_EQ(hat->mcInvShadow()->visible(), r.shadow);
        EXPECT_EQ(hat->mcTag()->visible(), r.tag);
        EXPECT_EQ(hat->mcIcon()->visible(), r.icon);
    }
    // One glow of the shop's violet shared by every view; texts and the tag's price.
    auto* glow = dynamic_cast<GlowFilter*>(shop.glow().get());
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->color(), 0xDB58E6u);
    EXPECT_EQ(view("cat_scarf")->mcInv()->filter(), shop.glow());
    EXPECT_EQ(hat->name(), "Hat");
    EXPECT_EQ(hat->desc(), "A hat");
    EXPECT_EQ(view("cat_crown")->desc(), "no_desc");  // an empty translation keeps the default
    EXPECT_EQ(view("cat_scarf")->desc(), "SCARF_DS");  // a missing one shows the id
    auto* tag = hat->mcTag()->asContainer();
    EXPECT_EQ(LibraryParser::getTextField(tag, "i_txt_price_on_tag")->text(), "3");
    EXPECT_FALSE(hat->mcTag()->touchable());
    EXPECT_FALSE(hat->mcInvShadow()->touchable());
}

TEST_F(ShopTest, PawCountsGiveTheCounterAndChipsPerStack) {
    struct Case {
        std::string paws;
        std::string text;
        int stacks[3];
        bool buyTip;
    } cases[] = {
        {"0", "000", {0, 0, 0}, false},
        {"5", "005", {5, 0, 0}, true},
        {"15", "015", {14, 1, 0}, true},
        {"40", "040", {14, 24, 2}, true},
        {"123", "123", {14, 24, 62}, true},
        // A huge count: the counter stays exact, the chips stop at 100 in all.
        {"250000000000", "250000000000", {14, 24, 62}, true},
        {"", "000", {0, 0, 0}, false},
        {"lots", "000", {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paws);
        activate(c.paws);
        bind(shop);
        shop.show();
        EXPECT_EQ(counter(), c.text);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shop.chipStack(i)->numChildren(), c.stacks[i]) << i;
        EXPECT_EQ(screen->getChildByName("i_tutor_buy")->visible(), c.buyTip);
        // Each stack grows upwards by 5 a chip, with a little jitter.
        if (c.stacks[0] > 1) {
            auto* stack = shop.chipStack(0);
            auto chip = stack->getChildAt(stack->numChildren() - 1);
            EXPECT_LE(chip->y(), -5.0f * float(stack->numChildren() - 1));
            EXPECT_GT(chip->y(), -5.0f * float(stack->numChildren() - 1) - 2);
            EXPECT_LT(std::abs(chip->x()), 5.0f);
        }
        shop.resetForTests();
        screen->removeFromParent(true);
    }
}

TEST_F(ShopTest, TheBuyTipComesUpOnceARun) {
    activate("5");
    bind(shop);
    shop.show();
    run(0.5);
    auto tip = screen->getChildByName("i_tutor_buy");
    EXPECT_TRUE(tip->visible());
    EXPECT_FLOAT_EQ(tip->scaleX(), 1);
    buy("cat_hat");
    EXPECT_FALSE(tip->visible());
    shop.hide();
    shop.show();
    EXPECT_FALSE(tip->visible());
}

TEST_F(ShopTest, BuyingNeedsThePriceAndWritesThePlayersCountEverywhere) {
    activate("2");
    bind(shop);
    shop.show();
    select("cat_hat");  // costs 3
    EXPECT_FALSE(shown("i_btn_buy"));
    EXPECT_TRUE(shown("i_txt_nobuy"));
    EXPECT_FALSE(shown("i_btn_wear"));
    EXPECT_FALSE(shown("i_btn_remove"));
    shop.handleClickBuy();  // refused: not enough
    EXPECT_FALSE(view("cat_hat")->isOwn);

    activate("3");
    shop.hide();
    shop.show();
    select("cat_hat");
    EXPECT_TRUE(shown("i_btn_buy"));
    EXPECT_FALSE(shown("i_txt_nobuy"));
    // The global count differs from the player's: after the purchase it is the player's.
    GlobalVariables::instance().getVariableByName("VAR_GL_COLLECT_HAVE")->setValue("40");
    shop.handleClickBuy();
    auto hat = view("cat_hat");
    EXPECT_TRUE(hat->isOwn);
    EXPECT_FALSE(hat->inUse);
    EXPECT_FALSE(hat->mcInv()->filter());
    EXPECT_TRUE(hat->mcInvShadow()->visible());
    EXPECT_FALSE(hat->mcTag()->visible());
    EXPECT_EQ(shop.money(), 0);
    EXPECT_EQ(counter(), "000");
    EXPECT_EQ(player->variables.getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "0");
    EXPECT_EQ(GlobalVariables::instance().getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "0");
    EXPECT_TRUE(Shop::instance().getItemById("cat_hat")->own);
    ASSERT_TRUE(player->buyedItems.getItemById("cat_hat"));
    EXPECT_TRUE(player->buyedItems.getItemById("cat_hat")->own);
    EXPECT_FALSE(shop.selected());
    EXPECT_EQ(shop.mood(), 1);  // buying does not change the mood
    // The buy particles at the shelf, on top of the screen.
    ASSERT_TRUE(shop.particles());
    EXPECT_EQ(screen->getChildAt(-1), shop.particles());
    EXPECT_FLOAT_EQ(shop.particles()->emitterX(), hat->mcInv()->x());
    // The wear tip half a second later.
    auto tip = screen->getChildByName("i_tutor_use");
    run(0.4);
    EXPECT_FALSE(tip->visible());
    run(0.2);
    EXPECT_TRUE(tip->visible());
}

TEST_F(ShopTest, ButtonsWithoutASelectionOrPressedTwiceDoNothing) {
    activate("10");
    bind(shop);
    shop.show();
    // No selection at all: nothing happens, nothing breaks.
    shop.handleClickBuy();
    shop.handleClickWear();
    shop.handleClickRemove();
    EXPECT_EQ(shop.money(), 10);
    // A press, then a second one before the window is gone (a drag that ends on the button).
    select("cat_hat");
    shop.handleClickBuy();
    shop.handleClickBuy();
    EXPECT_EQ(shop.money(), 7);
    EXPECT_EQ(player->variables.getVariableByName("VAR_GL_COLLECT_HAVE")->value(), "7");
    EXPECT_EQ(player->buyedItems.getItemsCount(), 1);
    // Selected again when already owned, buy charges nothing.
    select("cat_hat");
    shop.handleClickBuy();
    EXPECT_EQ(shop.money(), 7);
    shop.handleClickWear();
    shop.handleClickWear();
    EXPECT_TRUE(view("cat_hat")->inUse);
    EXPECT_EQ(shop.mood(), 2);
}

TEST_F(ShopTest, TheMoodMovesAndHoldsAtBothEnds) {
    activate("40");
    bind(shop);
    shop.show();
    EXPECT_EQ(face(), "cat_default");
    for (const char* id : {"cat_hat", "cat_crown", "cat_scarf"}) buy(id);
    wear("cat_hat");
    EXPECT_EQ(face(), "cat_joy");
    // The crown takes the hat off: up (held at joy), then down for the hat.
    wear("cat_crown");
    EXPECT_EQ(face(), "cat_default");
    EXPECT_FALSE(view("cat_hat")->inUse);
    EXPECT_TRUE(view("cat_hat")->mcInv()->visible());
    EXPECT_TRUE(view("cat_crown")->inUse);
    EXPECT_FALSE(Shop::instance().getItemById("cat_hat")->inUse);
    EXPECT_FALSE(player->buyedItems.getItemById("cat_hat")->inUse);
    EXPECT_TRUE(player->buyedItems.getItemById("cat_crown")->inUse);
    remove("cat_crown");
    EXPECT_EQ(face(), "cat_sad");
    EXPECT_FALSE(view("cat_crown")->inUse);
    EXPECT_FALSE(Shop::instance().getItemById("cat_crown")->inUse);
    wear("cat_scarf");
    remove("cat_scarf");  // the step down from sad stays sad
    remove("cat_scarf");  // not worn any more: nothing
    EXPECT_EQ(face(), "cat_sad");
    EXPECT_EQ(shop.mood(), 0);
    // Leaving at joy, the next visit shows the default face but keeps the mood.
    wear("cat_scarf");
    wear("cat_hat");
    EXPECT_EQ(face(), "cat_joy");
    shop.hide();
    shop.show();
    EXPECT_EQ(face(), "cat_default");
    wear("cat_bell");  // not bought: wear does nothing
    EXPECT_EQ(face(), "cat_default");
    remove("cat_hat");
    wear("cat_hat");
    EXPECT_EQ(face(), "cat_joy");
}

TEST_F(ShopTest, TheInfoWindowSwitchesAfterADelayThatRefusesTaps) {
    activate("10");
    bind(shop);
    shop.show();
    run(0.6);
    tapOn(view("cat_hat")->mcInv());
    EXPECT_TRUE(shop.windowOpen());
    EXPECT_EQ(shop.selected(), view("cat_hat"));
    run(0.3);
    EXPECT_FLOAT_EQ(shop.window()->alpha(), 1);
    // The boots (clear of the hat's window) while it is open: the window closes and
    // reopens later.
    tapOn(view("cat_boots")->mcInv());
    EXPECT_FALSE(shop.windowOpen());
    EXPECT_FALSE(shop.tapsAccepted());
    run(0.1);
    tapOn(view("cat_bell")->mcInv());  // refused during the switch
    EXPECT_FALSE(shop.windowOpen());
    run(0.07);
    EXPECT_TRUE(shop.windowOpen());
    EXPECT_TRUE(shop.tapsAccepted());
    EXPECT_EQ(shop.selected(), view("cat_boots"));
    EXPECT_FLOAT_EQ(shop.window()->x(), view("cat_boots")->mcInv()->x());
    // A shelf picture high up still opens the window at y 200 or lower.
    EXPECT_GE(shop.window()->y(), 200);
    // A drag does nothing; a tap on nothing closes the window.
    touch(TouchPhase::BEGAN, 700, 600);
    touch(TouchPhase::ENDED, 700, 640);
    EXPECT_TRUE(shop.windowOpen());
    tap(300, 500);
    EXPECT_FALSE(shop.windowOpen());
}

TEST_F(ShopTest, AWornIconOpensItsWindowBesideTheCat) {
    activate("10");
    bind(shop);
    shop.show();
    buy("cat_hat");
    wear("cat_hat");
    shop.windowHide();
    run(0.3);
    ASSERT_TRUE(view("cat_hat")->mcIcon()->visible());
    ASSERT_FALSE(view("cat_hat")->mcInv()->visible());
    tapOn(view("cat_hat")->mcIcon());
    ASSERT_TRUE(shop.windowOpen());
    EXPECT_EQ(shop.selected(), view("cat_hat"));
    EXPECT_FLOAT_EQ(shop.window()->x(), 500);
    EXPECT_FLOAT_EQ(shop.window()->y(), std::max(200.0f, view("cat_hat")->mcIcon()->y() + 50));
    EXPECT_TRUE(shown("i_btn_remove"));
    EXPECT_TRUE(shown("i_btn_wear"));
    EXPECT_FALSE(shown("i_btn_buy"));
    // A tap inside the open window closes it; then the exit control closes the screen.
    tapOn(shop.window());
    EXPECT_FALSE(shop.windowOpen());
    tapOn(screen->getChildByName("i_exit_btn"));
    EXPECT_FALSE(shop.visible());
}

TEST_F(ShopTest, OfTwoWornHatsInTheCatalogueTheLaterStaysWorn) {
    player->buyedItems.items.add(std::make_shared<ShopItem>("cat_hat"));
    player->buyedItems.items.add(std::make_shared<ShopItem>("cat_crown"));
    for (auto& b : player->buyedItems.items) b->own = b->inUse = true;
    activate("0");
    ASSERT_TRUE(Shop::instance().getItemById("cat_hat")->inUse);
    ASSERT_TRUE(Shop::instance().getItemById("cat_crown")->inUse);
    bind(shop);
    shop.show();
    EXPECT_FALSE(view("cat_hat")->inUse);
    EXPECT_TRUE(view("cat_hat")->isOwn);
    EXPECT_TRUE(view("cat_crown")->inUse);
    EXPECT_FALSE(Shop::instance().getItemById("cat_hat")->inUse);
    EXPECT_FALSE(player->buyedItems.getItemById("cat_hat")->inUse);
    EXPECT_TRUE(player->buyedItems.getItemById("cat_crown")->inUse);
    EXPECT_EQ(shop.mood(), 1);  // the refresh moves no mood
}

TEST_F(ShopTest, ClosingWritesBothListsAndAlwaysFiresUpdateSkin) {
    activate("10");
    bind(shop);
    BusRecorder bus;
    shop.show();
    shop.hide();
    EXPECT_NE(bus.joined().find("update_skin"), std::string::npos) << bus.joined();
    bus.clear();
    shop.show();
    buy("cat_hat");
    wear("cat_hat");
    // The catalogue's flag is the view's at closing.
    Shop::instance().getItemById("cat_hat")->inUse = false;
    player->buyedItems.getItemById("cat_hat")->inUse = false;
    shop.hide();
    EXPECT_TRUE(Shop::instance().getItemById("cat_hat")->inUse);
    EXPECT_TRUE(player->buyedItems.getItemById("cat_hat")->inUse);
    EXPECT_FALSE(shop.visible());
    EXPECT_NE(bus.joined().find("update_skin"), std::string::npos) << bus.joined();
}

TEST_F(ShopTest, AnArticleWithoutItsPiecesIsLeftOutWithOneLogLine) {
    setCatalogue(std::string(CATALOGUE).replace(std::string(CATALOGUE).find("</shopitems>"), 0,
                                                "<shopItem id=\"cat_ghost\" name=\"G\" price=\"1\" type=\"hat\"/>"));
    activate("5");
    Tracer::resetForTests();
    bind(shop);
    EXPECT_EQ(shop.getItemsList().count(), 5);
    EXPECT_FALSE(view("cat_ghost"));
    EXPECT_NE(Tracer::buffer().find("cat_ghost"), std::string::npos) << Tracer::buffer();
    shop.show();
    buy("cat_hat");
    EXPECT_TRUE(view("cat_hat")->isOwn);
    // Before any binding, reset and face copies do nothing harmful.
    UIShopControl fresh;
    fresh.reset();
    EXPECT_FALSE(fresh.visible());
    fresh.hide();
}

TEST_F(ShopTest, FaceCopiesShowTheWornArticlesAndTheAskedFace) {
    auto scarf = std::make_shared<ShopItem>("cat_scarf");
    scarf->own = scarf->inUse = true;
    player->buyedItems.items.add(scarf);
    activate("0");
    bind(shop);
    auto copy = shop.getCatFace(200, "cat_think");
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isFlattened());
    EXPECT_NEAR(copy->height(), 200, 0.01);
    EXPECT_FLOAT_EQ(copy->scaleX(), copy->scaleY());
    EXPECT_FALSE(copy->getChildByName("i_over_cat")->visible());
    EXPECT_TRUE(copy->getChildByName("cat_scarf")->visible());
    EXPECT_FALSE(copy->getChildByName("cat_hat")->visible());
    auto faces = copy->getChildByName("i_faces")->asContainer();
    for (const auto& f : faces->children()) EXPECT_EQ(f->visible(), f->name() == "cat_think") << f->name();
    EXPECT_EQ(copy->getChildByName("i_faces")->asContainer()->numChildren(), 9);
    // getSpriteCopy: a fresh instance of the symbol named like the object.
    auto named = std::make_shared<DisplayObjectContainer>();
    named->setName("mc_shop_chip");
    named->setPivotX(3);
    auto sprite = UIShopControl::getSpriteCopy(named.get());
    ASSERT_TRUE(sprite);
    EXPECT_FLOAT_EQ(sprite->pivotX(), 3);
    named->setName("");
    EXPECT_FALSE(UIShopControl::getSpriteCopy(named.get()));
}

}  // namespace

namespace {

class ShopGolden : public ShopTest {};

TEST_F(ShopGolden, TheOtherViewsStillGlowAfterAPurchase) {
    qftest::GoldenWindow window;
    if (!window.open()) GTEST_SKIP() << "no GL context here";
    platform::Renderer& renderer = *window.renderer;
    ASSERT_TRUE(renderer.valid());
    activate("10");
    bind(shop);
    shop.show();
    buy("cat_hat");
    shop.windowHide();
    run(2.5);  // the window gone, the particles died out, the tip up
    screen->getChildByName("i_tutor_use")->setVisible(false);
    // The shelf: the bought hat plain with its shadow, the other four glowing, one glow
    // shared by all of them.
    for (const char* id : {"cat_crown", "cat_scarf", "cat_boots", "cat_bell"})
        EXPECT_EQ(view(id)->mcInv()->filter(), shop.glow()) << id;
    const auto shelf = platform::Matrix::translation(-560, -200);
    auto image = renderer.renderToImage(*screen, shelf, 560, 140, 1.0f, 0x000000);
    EXPECT_TRUE(qftest::matchesGoldenFile(qftest::sourceDir() + "/game/UI/golden/shop_shelf.png", "shop_shelf", image));
    // The purple halo shows just outside an unowned picture (the boots' left edge) and
    // not beside the bought one (the hat's), over the same band of the backdrop.
    const auto boots = qftest::pixelAt(image, 917 - 560, 245 - 200);
    const auto hat = qftest::pixelAt(image, 599 - 560, 245 - 200);
    EXPECT_GT((boots.b - boots.g) - (hat.b - hat.g), 10)
        << boots.r << "," << boots.g << "," << boots.b << " vs " << hat.r << "," << hat.g << "," << hat.b;
}

}  // namespace
