#pragma once
// The live view of one loaded scene or subscene: the scene's model paired with the
// display tree parsed from its library. The build binds every item to its display
// object by name and shows it in its scripted state; the scripted operations, the
// hint pointer, the glints and the unloading keep the two in step afterwards.
#include <memory>
#include <string>
#include <unordered_map>

#include "Core/Action.h"
#include "Core/ObjectList.h"
#include "Core/Scene.h"
#include "Core/SceneItem.h"
#include "UI/Animation.h"
#include "UI/ISceneInput.h"
#include "UI/ISceneMovie.h"
#include "platform/anim/AnimationClock.h"
#include "platform/anim/Movie.h"
#include "platform/anim/Timer.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Rect.h"
#include "platform/input/TouchEvent.h"

class InteractiveItem;
class UIInventoryItem;

// The view routes its own touches and clicks (ISceneInput) unless another router is set.
class SceneMovie : public platform::EventDispatcher,
                   public ISceneMovie,
                   public ISceneInput,
                   public std::enable_shared_from_this<SceneMovie> {
public:
    using DisplayPtr = std::shared_ptr<platform::DisplayObject>;
    using ContainerPtr = std::shared_ptr<platform::DisplayObjectContainer>;

    SceneMovie();
    ~SceneMovie() override;

    // The root of the view's display tree; null after unload().
    const ContainerPtr& movie() const { return _movie; }
    void setMovie(ContainerPtr movie) { _movie = std::move(movie); }
    ScenePtr scene() const override { return scene_; }
    void setScene(ScenePtr scene) { scene_ = std::move(scene); }
    // For a subscene view, the view that was current when it first opened.
    const std::shared_ptr<SceneMovie>& bigBrother() const { return _bigBrother; }
    void setBigBrother(std::shared_ptr<SceneMovie> view) { _bigBrother = std::move(view); }
    // Where the touches and the item clicks of the view go on to; null: the view itself.
    void setInput(std::shared_ptr<ISceneInput> input) { input_ = std::move(input); }
    const std::shared_ptr<ISceneInput>& input() const { return input_; }

    SceneItemPtr interactingItem;
    platform::Point touchEndPoint{0, 0};
    platform::Point stuffPoint{0, 0};
    std::shared_ptr<platform::Timer> floodTimer;
    double floodTicksCount_ = 0;
    bool ssInteractiveInitialized = false;
    // Shadows of hidden objects, never turned into background items (null: none).
    ObjectList<DisplayPtr> backgroundExceptions;
    ObjectList<std::shared_ptr<Animation>> backgoundAnimations;
    std::shared_ptr<Action> actionItemFound = std::make_shared<Action>("item_found");
    std::string playingAnimation;
    ObjectList<SceneItemPtr> glintList;

    // Builds the view; runs again at every reopening of a cached subscene view.
    void initialize();
    // Appends the objects of that name under the container, first match of a
    // depth-first walk first (a match ends the walk of its own container).
    static void getChildDisplayObject(const platform::DisplayObjectContainer* container, const std::string& name,
                                      ObjectList<DisplayPtr>& list);
    // The item's blackout: the root's child of its instance name, else a new one.
    DisplayPtr makeBlackout(const SceneItemPtr& item);
    // The background pass: movies of the art that no item names become background items.
    void disableMouse();

    // The touch notices of a scene's root, and the controller's calls for a subscene.
    void handleSceneTouch(platform::TouchEvent& event) override;
    void handleFloodTimer();
    // Whether an active item with an "on_interact" event lies under the dragged icon
    // (the drawer's question on every drag move); visibility does not count.
    bool hasItemUnderInventory();
    // The view listens to its own root only, never to the stage: nothing to detach.
    void unsubscribe();

    // ISceneInput, the view's own routing: `view` is the view whose touch or item it is.
    void handleSceneTouch(SceneMovie& view, platform::TouchEvent& event) override;
    void sceneItemClick(SceneMovie& view, const SceneItemPtr& item, const DisplayPtr& object,
                        platform::Point stagePoint, platform::TouchPhase phase) override;
    SceneItemPtr itemInHand() const override;

    // A direct child of the root by name; null when none (or after unload).
    DisplayPtr getChildByName(const std::string& name) const override;

    void showHide(const std::string& itemId, bool show) override;
    void activateDeactivate(const std::string& itemId, bool activate) override;
    void tweenFade(const std::string& name, double seconds, double alpha, bool lock) override;
    void tween(const std::string& name, double seconds, const std::string& properties, const std::string& ease,
               const std::string& endEventId) override;
    void playAnimation(const std::string& name) override;
    // The drop of a dragged inventory item at a stage point.
    void doIntercation(platform::Point point) override;
    // True when the pointer went to an object.
    bool useHint();
    bool isHOOpened() const;
    void doGlint() override;
    void glowAll() override;
    void unload();
    // Every movie under the container (default: the root) onto the clock; movies inside
    // a movie run with it.
    void returnToJuggler(const std::shared_ptr<platform::AnimationClock>& clock, ContainerPtr container = nullptr);
    void playBgAnimation(const std::string& name);
    void inventorySceneItemGot() {}

    // The values of a scripted tween's property list applied to start values.
    struct TweenValues {
        double x = 0, y = 0, rotation = 0, alpha = 1, scale = 1;
    };
    static TweenValues applyPropertyList(TweenValues start, const std::string& properties);
    static platform::Transition easingFor(const std::string& name);

    // The build's reference scene of the hidden-object rule.
    bool isHOSubscene() const;

private:
    ISceneInput& router() { return input_ ? *input_ : static_cast<ISceneInput&>(*this); }
    void routeTouch(platform::TouchEvent& event);
    void clickItem(const SceneItemPtr& item, const DisplayPtr& object, platform::TouchPhase phase);
    // The item's use of the held entry; false when the click's "on_click" is dropped.
    bool useHeldItem(const std::shared_ptr<UIInventoryItem>& held, const SceneItemPtr& use, const SceneItemPtr& target,
                     const DisplayPtr& object);
    void findHiddenObject(const SceneItemPtr& item, const DisplayPtr& object);
    void processDraggableClick(const SceneItemPtr& draggable);
    void punish();

    void initializeItems();
    void buildItem(int index, ObjectList<SceneItemPtr>& dynamics, bool hoSubscene);
    SceneItemPtr rebuildInteractive(int index, const std::shared_ptr<InteractiveItem>& old,
                                    const DisplayPtr& object);
    void applyHORule(const SceneItemPtr& item, const DisplayPtr& object, const DisplayPtr& shadow, bool hoSubscene);
    void restack(const ObjectList<SceneItemPtr>& dynamics);
    void startBackgroundAnimation(const SceneItemPtr& item, const std::shared_ptr<platform::anim::Movie>& movie);
    std::string getHOFoundClassName() const;
    // Draws the hint pointer on the item's object; false when it is missing or hidden.
    bool showHint(const SceneItemPtr& item);
    bool fitsMode(const SceneItem& item) const;
    DisplayPtr shadowOf(const SceneItem& item) const;
    void endInteractiveObjects();

    // Name indexes of the art for one build: the first match of the walk, and the
    // root's first direct child of each name (the binding would be quadratic otherwise).
    void indexArt();
    void indexNew(const DisplayPtr& rootChild);
    DisplayPtr bound(const std::string& name) const;
    DisplayPtr rootChild(const std::string& name) const;
    bool kindPresent(const ScenePtr& reference, const std::string& kind);

    std::unordered_map<std::string, DisplayPtr> walkIndex_;
    std::unordered_map<std::string, DisplayPtr> rootIndex_;
    std::unordered_map<std::string, bool> kindPresent_;
    bool indexed_ = false;

    ContainerPtr _movie;
    ScenePtr scene_;
    std::shared_ptr<SceneMovie> _bigBrother;
    std::shared_ptr<ISceneInput> input_;
    platform::ListenerId touchListener_ = 0;
};
