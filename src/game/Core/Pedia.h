#pragma once
// The encyclopedia of one game map, filled by the game-script reader.
#include <memory>
#include <string>

#include "Core/IdableObjectList.h"
#include "Core/PediaCategory.h"

class Pedia {
public:
    void addCategory(std::shared_ptr<PediaCategory> category) { categories_.add(std::move(category)); }
    std::shared_ptr<PediaCategory> getCategory(int index) const { return categories_.getItem(index); }
    int categoriesCount() const { return categories_.count(); }
    std::shared_ptr<PediaCategory> getCategoryById(const std::string& id) const {
        return categories_.getItemById(id);
    }
    bool isCategoryEnabled(const std::shared_ptr<PediaCategory>& category) const {
        return category && category->hasEnabledArticles();
    }
    bool isCategoryEnabledById(const std::string& id) const { return isCategoryEnabled(getCategoryById(id)); }
    // Enables the first article with the id in every category that holds one.
    void enableArticle(const std::string& id);

private:
    IdableObjectList<PediaCategory> categories_;
};
