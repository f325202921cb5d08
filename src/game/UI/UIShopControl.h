#pragma once
// The shop's controller, one for the run: binds the parsed "mc_collectibles_shop", keeps
// one view per catalogue article, sells and dresses, and makes the dressed cat faces the
// skin factory puts into the interface. Not a display object itself.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/IdableObjectList.h"
#include "UI/IUIWindow.h"
#include "UI/UIShopItem.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
class Filter;
class ParticleSystem;
class TextField;
}  // namespace platform

class ShopItem;

class UIShopControl : public platform::EventDispatcher, public IUIWindow {
public:
    static inline const std::string CSH_TYPE_HAT = "hat";
    static inline const std::string CSH_TYPE_EYE = "eye";
    static inline const std::string CSH__TYPE_NECK = "neck";
    static inline const std::string CSH_TYPE_EAR = "ear";
    static inline const std::string CSH_PR_SHOP = "_shop";
    static inline const std::string CSH_PR_TAG = "_tag";
    static inline const std::string CSH_PR_SHADOW = "_shadow";
    static inline const std::string CSH_FACE_SAD = "cat_sad";
    static inline const std::string CSH_FACE_DEFAULT = "cat_default";
    static inline const std::string CSH_FACE_JOY = "cat_joy";
    static inline const std::string CSH_FACE_SURPRISE = "cat_surprise";
    static inline const std::string CSH_FACE_ANGER = "cat_anger";
    static inline const std::string CSH_FACE_BIGJOY = "cat_bigjoy";
    static inline const std::string CSH_FACE_PLAYFUL = "cat_playful";
    static inline const std::string CSH_FACE_SCEPTIC = "cat_sceptic";
    static inline const std::string CSH_FACE_THINK = "cat_think";
    static constexpr int CSH_SHOP_CHIP0_MAX = 12;
    static constexpr int CSH_SHOP_CHIP1_MAX = 24;
    // However many paws the player has, no more chips than this are drawn.
    static constexpr int MAX_CHIPS = 100;
    static inline const std::string PAWS_VARIABLE = "VAR_GL_COLLECT_HAVE";

    static const std::shared_ptr<UIShopControl>& instance();

    // Binds the parsed layout and builds the views; null does nothing.
    void initialize(const std::shared_ptr<platform::DisplayObjectContainer>& container);
    bool isBound() const { return container_ != nullptr; }
    void show() override;
    // Writes the worn flags back, hides the screen and fires "update_skin".
    void hide() override;
    bool visible() const override;

    // A new dressed cat face: the named face and the articles the screen's cat wears,
    // flattened, `sizeY` high. Null without the art.
    std::shared_ptr<platform::DisplayObjectContainer> getCatFace(double sizeY = 511,
                                                                 const std::string& face = CSH_FACE_DEFAULT);
    std::shared_ptr<UIShopItem> getItemById(const std::string& id) const { return items_.getItemById(id); }
    // The view under a point of the screen container's space, or null.
    std::shared_ptr<UIShopItem> getItemUnderTouch(const platform::Point& point) const;
    const IdableObjectList<UIShopItem>& getItemsList() const { return items_; }
    // Every view not owned and not worn.
    void reset();
    // A new instance of the interface symbol named like the object, with its pivot.
    static std::shared_ptr<platform::DisplayObject> getSpriteCopy(const platform::DisplayObject* object);

    const std::shared_ptr<platform::DisplayObjectContainer>& container() const { return container_; }

    // What the screen shows and decides on, for the tests and the benchmark.
    std::int64_t money() const { return money_; }
    int mood() const { return mood_; }
    bool windowOpen() const { return windowOpen_; }
    bool tapsAccepted() const { return tapsAccepted_; }
    const std::shared_ptr<UIShopItem>& selected() const { return selected_; }
    const std::shared_ptr<platform::DisplayObjectContainer>& window() const { return window_; }
    const std::shared_ptr<platform::ParticleSystem>& particles() const { return particleBuy_; }
    const std::shared_ptr<platform::Filter>& glow() const { return glow_; }
    // The chip stack i (0 to 2), or null.
    platform::DisplayObjectContainer* chipStack(int i) const;

    void windowShow(const std::shared_ptr<UIShopItem>& view);
    void windowHide();
    void handleClickBuy();
    void handleClickWear();
    void handleClickRemove();
    void setEmotion(const std::string& name);
    void updateEmotion(int step);
    void setMoney();

    // Unbinds everything (tests): the next initialize starts afresh.
    void resetForTests();

private:
    void refreshFromCatalogue();
    void wearItem(const std::shared_ptr<UIShopItem>& view, bool startUp);
    void updateSkin();
    void playParticleBuy(const UIShopItem& view);
    void showTutorUse();
    void onTouch(platform::Event& e);
    static std::shared_ptr<ShopItem> boughtEntry(const std::string& id, bool create);

    std::shared_ptr<platform::DisplayObjectContainer> container_;
    IdableObjectList<UIShopItem> items_;
    std::shared_ptr<platform::Filter> glow_;
    std::shared_ptr<platform::DisplayObjectContainer> catFace_, faces_;
    int mood_ = 1;
    std::int64_t money_ = 0;
    std::shared_ptr<platform::TextField> counter_;
    std::shared_ptr<platform::DisplayObjectContainer> chips_[3];
    std::shared_ptr<platform::ParticleSystem> particleBuy_;
    std::shared_ptr<platform::DisplayObjectContainer> window_;
    std::shared_ptr<platform::TextField> tfName_, tfDesc_;
    std::shared_ptr<platform::DisplayObject> btnBuy_, btnRemove_, btnWear_, noBuy_;
    bool windowOpen_ = false;
    bool tapsAccepted_ = true;
    std::shared_ptr<UIShopItem> selected_;
    std::shared_ptr<platform::DisplayObject> exit_;
    std::shared_ptr<platform::DisplayObject> tutorBuy_, tutorUse_;
    bool tutorBuyShown_ = false, tutorUseShown_ = false;
    bool facesOnClock_ = false;
    platform::Point began_{0, 0}, ended_{0, 0};
};
