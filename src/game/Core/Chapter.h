#pragma once
// One act of the story: its scenes, chapter events, game events and hint chain.
#include <memory>
#include <string>

#include "Core/Defaults.h"
#include "Core/EventList.h"
#include "Core/IdableObject.h"
#include "Core/Hint.h"
#include "Core/ObjectList.h"
#include "Core/Scene.h"
#include "Core/StringList.h"

// Identifiable, so that the bus can tell a chapter sender from others.
class Chapter : public IdableObject, public std::enable_shared_from_this<Chapter> {
public:
    Chapter();

    bool configured = false;
    std::string soundId;
    bool loaded = false;
    std::shared_ptr<EventList> events;
    std::string name;
    std::string date;
    std::string period;
    std::string diarychapter;
    bool complete = false;
    std::shared_ptr<EventList> gameEvents;
    Defaults defaults;
    // Set by the sound actions of the script; nothing sets it yet.
    bool soundChanged = false;

    int getSceneIndex(const ScenePtr& scene) const { return scenes_.getItemIndex(scene); }
    void runEvent(const std::string& eventId);
    void runGameEvent(const std::string& eventId);
    // Reported just before an action with a non-empty id runs.
    void actionFired(const std::string& actionId);
    void addScene(const ScenePtr& scene) { scenes_.add(scene); }
    int scenesCount() const { return scenes_.count(); }
    ScenePtr getScene(int index) const { return scenes_.getItem(index); }
    ScenePtr getSceneById(const std::string& id) const;
    SceneItemPtr getItemByInstance(const std::string& instance) const;
    // No difficulty filter here, unlike the scene's lookup.
    SceneItemPtr getItemById(const std::string& id) const;
    void getAllConditions(StringList& list) const;
    void getAllSimpleActions(GameEvent& event) const;
    void addHint(const HintPtr& hint) { hints_.add(hint); }
    void removeHint(int index) { hints_.remove(index); }
    HintPtr getHint(int index) const { return hints_.getItem(index); }
    int hintsCount() const { return hints_.count(); }
    void clearHints() { hints_.clear(); }
    HintPtr getHintByText(const std::string& txt) const;
    // Ends the interactive objects of every scene; nothing in the game calls it.
    void destoyAllInteractive();

private:
    ObjectList<ScenePtr> scenes_;
    ObjectList<HintPtr> hints_;
};

using ChapterPtr = std::shared_ptr<Chapter>;
