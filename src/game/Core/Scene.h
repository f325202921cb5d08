#pragma once
// One location of the story: a quest scene, a hidden-object scene or a subscene.
#include <memory>
#include <string>

#include "Core/Defaults.h"
#include "Core/EventList.h"
#include "Core/IdableObject.h"
#include "Core/IdableObjectList.h"
#include "Core/ObjectList.h"
#include "Core/SceneItem.h"

// Identifiable, so that the bus can tell a scene sender from others.
class Scene : public IdableObject, public std::enable_shared_from_this<Scene> {
public:
    Scene();
    ~Scene() override = default;

    std::string defaultCharacter;
    std::string type;
    std::string soundId;
    std::string source;
    std::string name;
    int foundCount = 0;
    std::shared_ptr<EventList> events;
    // Public: the scene view inserts into it and the hidden-object rules reorder it.
    ObjectList<SceneItemPtr> items;
    bool showContour = true;
    std::string frame;
    std::string amulet_state;
    bool wasOpened = false;
    Defaults defaults;
    // Set by the sound actions of the script; nothing sets it yet.
    bool soundChanged = false;

    // Using one item on another. A test with callInteract false still marks both
    // items found and sets keepInHand: the scene view and the drawer rely on it.
    static bool interact(const SceneItemPtr& inventoryItem, const SceneItemPtr& interactiveItem,
                         bool callInteract = true);

    // Whether the item belongs to the scene in that mode (its showOnDifficulty).
    static bool fitsDifficulty(const SceneItem& item, bool difficultyNorm);
    SceneItemPtr getItemByIdAndDifficulty(const std::string& id, bool difficultyNorm) const;
    void addItem(const SceneItemPtr& item) { items.add(item); }
    int itemsCount() const { return items.count(); }
    int getItemindex(const SceneItemPtr& item) const { return items.getItemIndex(item); }
    SceneItemPtr getItem(int index) const { return items.getItem(index); }
    // Filtered by showOnDifficulty in the current mode only.
    SceneItemPtr getItemById(const std::string& id) const;
    ObjectList<SceneItemPtr> getNotFoundAndActiveObjectsNoHint();
    std::shared_ptr<Action> getAction(const std::string& id) const;
    void getAllSimpleActions(GameEvent& event) const;
    SceneItemPtr getItemByType(const std::string& type) const;
    SceneItemPtr getItemByInstance(const std::string& instance) const;
    bool isKindPresentInDifficulty(bool difficultyNorm, const std::string& kind) const;
    bool hasHiddenObjects() const;
    bool isItemIsEnteringToScene(const SceneItem& item, const std::string& sceneId = "") const;
    bool isAllHOItemsFound() const;
    SceneItemPtr getSubsceneEnteringObject(const std::string& sceneId) const;
    bool isItemEnteringToSubscene(const SceneItem& item) const;
    void removeItem(const SceneItemPtr& item) { items.removeObject(item, true); }
    bool isAnimationItem(const std::string& itemId) const;
    bool isVisibleNotFoundItem(const std::string& kind, bool difficultyNorm) const;
    bool isHiddenNotFoundItem(const std::string& kind, bool difficultyNorm) const;
    bool hasNotFoundActiveHOItems() const;
    SceneItemPtr getItemContainer(const SceneItemPtr& item) const;
    void runEvent(const std::string& eventId);
    SceneItemPtr getNotFoundAndActiveInventoryItem() const;
    SceneItemPtr getNotFoundAndActiveItemWhoGetsInventory() const;
    IdableObjectList<SceneItem> getGlintItems() const;
};

using ScenePtr = std::shared_ptr<Scene>;
