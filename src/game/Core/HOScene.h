#pragma once
// The rules of a hidden-object scene: the set to find per mode, the order of the
// kinds on the list, finds, rolling the list on and completion.
#include <string>

#include "Core/ObjectList.h"
#include "Core/Scene.h"
#include "Core/StringList.h"

class HOScene : public Scene {
public:
    bool prepared = false;

    StringList getKinds(bool difficultNorm) const;
    ObjectList<SceneItemPtr> getItemsForKind(const std::string& kind, bool difficultyNorm) const;
    int getNotFoundItemcCountForKind(const std::string& kind, bool difficultyNorm) const;
    ObjectList<SceneItemPtr> getItemsForScene(bool difficultNorm) const;
    void prepareForHO();
    void itemFound(const SceneItemPtr& item);
    void forceHODone();
};
