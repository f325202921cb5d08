#pragma once
// The reader of the game-script document and the holder of one world's chapters,
// mini-game records, dialogues, encyclopedia and diary records.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include <pugixml.hpp>

#include "Core/Chapter.h"
#include "Core/Diary.h"
#include "Core/MiniGame.h"
#include "Core/ObjectList.h"
#include "Core/Pedia.h"

class Action;
class ActionsDiary;
class Dialogs;
class EventList;
class GameEvent;
class MinigameAbstract;
class SubTitleSet;

class GameMap {
public:
    // Read only the requested chapter. Set by every new game; nothing clears it.
    static inline bool partitialLoad = false;

    // Reads the document with the empty request (under partial loading: nothing).
    GameMap();

    // Reads the requested chapter ("0" = the document's first; every chapter without
    // partial loading) and configures what this call read. Chapters already held are
    // not read again.
    void loadFromXMLAndConfigure(const std::string& chapterId = "");

    static std::shared_ptr<Action> readAction(const pugi::xml_node& element);
    static void parseConditions(const std::string& text, Action& action);
    static void loadTitles(const pugi::xml_node& document);
    static std::shared_ptr<SubTitleSet> getSubtitlesSetById(const std::string& id);
    static void parseCompoundAction(const std::shared_ptr<Action>& action, GameEvent& event);

    ObjectList<ChapterPtr> chapters;
    std::shared_ptr<Diary> diary;
    std::shared_ptr<Dialogs> dialogs;
    std::shared_ptr<Pedia> pedia;
    ActionsDiary* actionsDiary = nullptr;

    const ChapterPtr& currentChapter() const { return currentChapter_; }
    // Asks for memory clean-up first, on every assignment.
    void setCurrentChapter(const ChapterPtr& chapter);

    ChapterPtr getChapter(int index) const { return chapters.getItem(index); }
    int chaptersCount() const { return chapters.count(); }
    void addChapter(const ChapterPtr& chapter) { chapters.add(chapter); }
    ChapterPtr getChapterById(const std::string& id) const;
    int getChapterIndex(const ChapterPtr& chapter) const { return chapters.getItemIndex(chapter); }
    ChapterPtr getChapterByScene(const ScenePtr& scene) const;
    MiniGamePtr getMinigame(int index) const { return minigames_.getItem(index); }
    int minigamesCount() const { return minigames_.count(); }
    MiniGamePtr getMinigameById(const std::string& id) const;
    MiniGamePtr getMinigameByAbstract(const MinigameAbstract* game) const;
    int getDiaryChaptersCount() const;
    int getDiaryChapterIndex(const std::string& id) const;
    std::string getDiaryChapterByIndex(int index) const;
    bool isDiaryChapterComplete(const std::string& id) const;
    ObjectList<ScenePtr> getAllScenes() const;

    // The configuration passes over the chapters not yet configured.
    void configureItems();
    void configureAnimations();
    void confugureActions();

private:
    void readChapter(const pugi::xml_node& node);
    void readScene(const pugi::xml_node& node, Chapter& chapter);
    void readItem(const pugi::xml_node& node, Scene& scene, const std::string& diaryChapter);
    void loadEvents(const pugi::xml_node& eventsNode, EventList& list, const std::string& diaryChapter);
    void loadGameEvents(const pugi::xml_node& gameEventsNode, EventList& list, const std::string& diaryChapter);
    void readEventActions(const pugi::xml_node& eventNode, GameEvent& event, const std::string& diaryChapter);
    void readPedia(const pugi::xml_node& root);
    void processAnimationsInEvents(Scene& scene, const EventList& events);

    ObjectList<MiniGamePtr> minigames_;
    ChapterPtr currentChapter_;
    bool stuffLoaded_ = false;
};
