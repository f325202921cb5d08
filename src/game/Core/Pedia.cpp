/*
 * Enables an article by id across all categories, skipping null ones.
 */
#include "Core/Pedia.h"

void Pedia::enableArticle(const std::string& id) {
    for (const auto& c : categories_)
        if (c) c->enableArticleById(id);
}
