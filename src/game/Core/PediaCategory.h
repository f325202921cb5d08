#pragma once
#include <memory>
#include <string>

#include "Core/IdableObject.h"
#include "Core/IdableObjectList.h"
#include "Core/PediaArtice.h"

// One encyclopedia category with its articles in order.
class PediaCategory : public IdableObject {
public:
    using IdableObject::IdableObject;

    std::string name;

    void addArticle(std::shared_ptr<PediaArtice> article) { articles_.add(std::move(article)); }
    std::shared_ptr<PediaArtice> getArticle(int index) const { return articles_.getItem(index); }
    int articlesCount() const { return articles_.count(); }
    std::shared_ptr<PediaArtice> getArticleById(const std::string& id) const { return articles_.getItemById(id); }
    // Enables the first article with the id; false when there is none.
    bool enableArticleById(const std::string& id);
    bool hasEnabledArticles() const;

private:
    IdableObjectList<PediaArtice> articles_;
};
