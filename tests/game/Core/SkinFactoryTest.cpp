// The skin factory dressing skinnable places with face copies from the demo shop.
#include <gtest/gtest.h>

#include "../UI/ShopFixture.h"
#include "Core/SkinFactory.h"
#include "Tracer.h"

using namespace platform;

namespace {

class SkinFactoryTest : public ShopFixture {
protected:
    SkinFactory& skins = *SkinFactory::instance();
    UIShopControl& shop = *UIShopControl::instance();
    std::shared_ptr<DisplayObjectContainer> root = std::make_shared<DisplayObjectContainer>();
    // The factory's table lives for the process and is never cleared: every run of a
    // test takes place names of its own.
    static inline int runs = 0;
    const std::string tag = "r" + std::to_string(++runs) + "_";

    std::shared_ptr<DisplayObjectContainer> place(const std::string& name,
                                                  const std::shared_ptr<DisplayObjectContainer>& parent) {
        auto c = std::make_shared<DisplayObjectContainer>();
        c->setName(name);
        parent->addChild(c);
        return c;
    }
    static std::shared_ptr<DisplayObjectContainer> skin(const std::shared_ptr<DisplayObjectContainer>& c) {
        return std::dynamic_pointer_cast<DisplayObjectContainer>(c->getChildByName("skin"));
    }
    static int skins_(const DisplayObjectContainer& c) {
        int n = 0;
        for (const auto& ch : c.children()) n += ch->name() == "skin";
        return n;
    }
    static std::string faceOf(const std::shared_ptr<DisplayObjectContainer>& c) {
        auto s = skin(c);
        if (!s) return "<none>";
        std::string out;
        for (const auto& f : s->getChildByName("i_faces")->asContainer()->children())
            if (f->visible()) out += f->name();
        return out;
    }
    static bool wears(const std::shared_ptr<DisplayObjectContainer>& c, const char* id) {
        auto s = skin(c);
        return s && s->getChildByName(id)->visible();
    }
};

TEST_F(SkinFactoryTest, AnEmotionShowsAtTheNextWalkAndOtherPlacesShowTheDefault) {
    activate("0");
    bind(shop);
    auto top = place("i_mc_skinnable_" + tag + "sf_top", root);
    auto other = place("i_mc_skinnable_" + tag + "sf_other", root);
    skins.setEmotion(tag + "sf_top", "cat_joy");
    EXPECT_FALSE(skin(top));  // nothing on screen before a walk
    skins.applySkin(root);
    EXPECT_EQ(faceOf(top), "cat_joy");
    EXPECT_EQ(faceOf(other), "cat_default");
    // The copy shows at the symbol's own size, on top of the place.
    EXPECT_FLOAT_EQ(skin(top)->scaleX(), 1);
    EXPECT_FLOAT_EQ(skin(top)->scaleY(), 1);
    EXPECT_EQ(top->getChildAt(-1), skin(top));
    // A place first met by a walk has an entry with the empty value; a later emotion
    // changes its next walk, and entries stay (the table is never cleared).
    ASSERT_TRUE(skins.emotions().getItemById("i_mc_skinnable_" + tag + "sf_other"));
    EXPECT_EQ(skins.emotionOf("i_mc_skinnable_" + tag + "sf_other"), "");
    skins.setEmotion(tag + "sf_other", "cat_think");
    EXPECT_EQ(faceOf(other), "cat_default");
    skins.applySkin(root);
    skins.applySkin(root);
    EXPECT_EQ(faceOf(other), "cat_think");
    EXPECT_EQ(faceOf(top), "cat_joy");
    // Two walks leave one face per place.
    EXPECT_EQ(skins_(*top), 1);
    EXPECT_EQ(skins_(*other), 1);
    // A face name the cat has no face for: the clothes without a face.
    skins.setEmotion(tag + "sf_top", "cat_nonesuch");
    skins.applySkin(root);
    EXPECT_EQ(faceOf(top), "");
}

TEST_F(SkinFactoryTest, NestedPlacesAreDressedBeforeTheirHolder) {
    activate("0");
    bind(shop);
    auto outer = place("i_mc_skinnable_" + tag + "sf_outer", root);
    auto inner = place("i_mc_skinnable_" + tag + "sf_inner", place("plain", outer));
    skins.applySkin(root);
    ASSERT_TRUE(skin(inner));
    ASSERT_TRUE(skin(outer));
    const auto& table = skins.emotions();
    int innerAt = -1, outerAt = -1;
    for (int i = 0; i < table.count(); ++i) {
        if (table.getItem(i)->id() == "i_mc_skinnable_" + tag + "sf_inner") innerAt = i;
        if (table.getItem(i)->id() == "i_mc_skinnable_" + tag + "sf_outer") outerAt = i;
    }
    EXPECT_LT(innerAt, outerAt);
    // The holder's own face goes on top of everything it holds.
    EXPECT_EQ(outer->getChildAt(-1), skin(outer));
    // A non-container root, and a walk of a tree without places: nothing at all.
    auto leaf = std::make_shared<DisplayObject>();
    skins.applySkin(leaf);
    auto bare = std::make_shared<DisplayObjectContainer>();
    place("i_mc_other", bare);
    skins.applySkin(bare);
    EXPECT_EQ(bare->getChildAt(0)->asContainer()->numChildren(), 0);
}

TEST_F(SkinFactoryTest, CopiesShowTheActiveProfilesHatRightAfterASwitchBeforeAnyShopOpening) {
    auto other = std::make_shared<Player>();
    auto hat = std::make_shared<ShopItem>("cat_hat");
    hat->own = hat->inUse = true;
    other->buyedItems.items.add(hat);
    PlayerManager::instance().addPlayer(other);
    activate("0");
    bind(shop);
    auto top = place("i_mc_skinnable_" + tag + "sf_switch", root);
    skins.applySkin(root);
    EXPECT_FALSE(wears(top, "cat_hat"));
    player->setActive(false);
    other->setActive(true);
    skins.applySkin(root);
    EXPECT_TRUE(wears(top, "cat_hat"));
    // And back: the first profile's bare cat.
    other->setActive(false);
    player->setActive(true);
    skins.applySkin(root);
    EXPECT_FALSE(wears(top, "cat_hat"));
}

TEST_F(SkinFactoryTest, AfterWearingInTheShopEveryPlaceShowsTheHat) {
    activate("10");
    bind(shop);
    auto a = place("i_mc_skinnable_" + tag + "sf_a", root);
    auto b = place("i_mc_skinnable_" + tag + "sf_b", place("holder", root));
    shop.show();
    shop.windowShow(shop.getItemById("cat_hat"));
    shop.handleClickBuy();
    shop.windowHide();
    run(0.2);
    shop.windowShow(shop.getItemById("cat_hat"));
    shop.handleClickWear();
    shop.hide();  // fires "update_skin"; the controller would walk now
    skins.applySkin(root);
    EXPECT_TRUE(wears(a, "cat_hat"));
    EXPECT_TRUE(wears(b, "cat_hat"));
}

TEST_F(SkinFactoryTest, BeforeTheShopIsBoundAWalkOnlyLogs) {
    auto top = place("i_mc_skinnable_" + tag + "sf_unbound", root);
    Tracer::resetForTests();
    skins.applySkin(root);
    EXPECT_FALSE(skin(top));
    EXPECT_NE(Tracer::buffer().find("not bound"), std::string::npos) << Tracer::buffer();
}

}  // namespace
