#pragma once
// The achievement catalogue of the run, in the order of config/Init.xml.
#include <memory>
#include <string>

#include <pugixml.hpp>

#include "Core/Achievement.h"
#include "Core/IdableObjectList.h"

class Achievements : public IdableObjectList<Achievement> {
public:
    static Achievements& instance();

    // Appends the `achievement` children of the first `achievements` element of a
    // start-up document (or of the node itself when it is that element's parent).
    void load(const pugi::xml_node& xml);
    int getAchievementsCount() const { return count(); }
    std::shared_ptr<Achievement> getAchievementByIndex(int index) const { return getItem(index); }
    std::shared_ptr<Achievement> getAchievementById(const std::string& id) const { return getItemById(id); }
    void resetAll();
};
