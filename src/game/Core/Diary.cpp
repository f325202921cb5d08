/*
 * Records are searched in list order; an unknown id gives null.
 */
#include "Core/Diary.h"

std::shared_ptr<DiaryItem> Diary::getItemById(const std::string& id) const {
    for (const auto& item : items_)
        if (item && item->id == id) return item;
    return nullptr;
}
