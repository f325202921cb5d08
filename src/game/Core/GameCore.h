#pragma once
// The root of one game's world: the map read from the game script, the inventory,
// the dialogue in progress and two per-game values. A new one for every new game
// and every load.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/Chapter.h"
#include "Core/GameMap.h"
#include "Core/Inventory.h"
#include "Core/ObjectList.h"

class Action;
class Dialog;
class EventList;
class HOScene;

class GameCore {
public:
    GameCore();

    std::shared_ptr<GameMap> gameMap;
    std::shared_ptr<Inventory> inventory;
    std::shared_ptr<Dialog> currentDialog;
    std::string player;
    bool firstTutorialShown = false;

    // With isNew, a chapter that has hints starts at its first hint's text.
    void openChapter(const ChapterPtr& chapter, bool isNew = true);
    void openScene(const ScenePtr& scene);
    // As openScene, without marking the scene opened.
    void openSubscene(const ScenePtr& scene);
    void checkAmuletState(const Scene& scene);

    SceneItemPtr getItemById(const std::string& iId) const;
    ScenePtr getSceneById(const std::string& id) const;
    std::shared_ptr<Action> getActionById(const std::string& id) const;
    int getLevelNo(const std::string& levelID) const;
    static void addActionsFromEventListTo(const EventList& events, ObjectList<std::shared_ptr<Action>>& toList);
    ObjectList<std::shared_ptr<Action>> getAllActions() const;

    void activateDeactivateObject(const std::string& objId, const Chapter& chapter, bool active,
                                  const std::string& sceneId);
    void showHideObject(const std::string& objId, const Chapter& chapter, bool show, const std::string& sceneId);
    void hideObject(const std::string& objId, const Chapter& chapter);
    bool canInterractWith(const SceneItem& inventoryItem, const SceneItem& interactiveItem) const;
    SceneItemPtr getInteractionResultItem(const SceneItem& inventoryItem, const SceneItem& interactiveItem) const;
    bool interact(const SceneItemPtr& inventoryItem, const SceneItemPtr& interactiveItem);
    void completeScene(const std::shared_ptr<HOScene>& sc);

    void destructor() {}

    // The save-game document (SaveGameCodec). save appends the world's part to the
    // root the controller made; load lays a saved document over this fresh world
    // and changes nothing when it refuses the file.
    enum class LoadResult {
        Ok,
        Missing,   // no such file
        NoPlayer,  // refused: a load needs an active player
        Corrupt,   // unreadable, or names a chapter or resume scene the script lacks
    };
    void save(pugi::xml_node node);
    LoadResult load(const pugi::xml_node& xml);
    // Reads the file from the save folder and loads it; a file that proves corrupt
    // is moved aside as name + ".corrupt".
    LoadResult loadFile(const std::string& fileName);
    static void saveEvents(const EventList& eventList, pugi::xml_node parentNode);
    static void saveGameEvents(const EventList& eventList, pugi::xml_node parentNode);
    static void loadEvents(EventList& eventList, const pugi::xml_node& xml);
    static void loadGameEvents(EventList& eventList, const pugi::xml_node& xml);
};
