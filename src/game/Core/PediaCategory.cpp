/*
 * Switches articles on by id and tells whether one is on; null entries count as off.
 */
#include "Core/PediaCategory.h"

bool PediaCategory::enableArticleById(const std::string& id) {
    auto article = getArticleById(id);
    if (!article) return false;
    article->enabled = true;
    return true;
}

bool PediaCategory::hasEnabledArticles() const {
    for (const auto& a : articles_)
        if (a && a->enabled) return true;
    return false;
}
