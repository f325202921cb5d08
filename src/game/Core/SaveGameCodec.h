#pragma once
// The save-game document of one world root. save writes the world's part, between
// the controller's root attributes and `vars` child and its pending actions; load
// lays a saved document over a freshly read world.
//
// Loading is all or nothing: a file that names a chapter or a scene to resume that
// the game script lacks is refused before any state is touched. Every lookup of a
// load goes through an index built once, so a file of any shape loads in time
// linear in its size.
#include <pugixml.hpp>

#include "Core/GameCore.h"

class EventList;

class SaveGameCodec {
public:
    SaveGameCodec() = delete;

    static void save(const GameCore& core, pugi::xml_node root);
    static GameCore::LoadResult load(GameCore& core, const pugi::xml_node& xml);

    // One owner's event list as `event` elements, and back. Saved events are matched
    // by position; where the script has moved them since the save, by id.
    static void saveEvents(const EventList& eventList, pugi::xml_node parentNode);
    static void loadEvents(EventList& eventList, const pugi::xml_node& xml);
    // A chapter's game events as `gameEvent` elements, and back, matched by id.
    static void saveGameEvents(const EventList& eventList, pugi::xml_node parentNode);
    static void loadGameEvents(EventList& eventList, const pugi::xml_node& xml);
};
