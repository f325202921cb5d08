#pragma once
// The diary records of one game map, in order. The page numbers are shared by the
// run: they outlive a map until a new game zeroes them or a save sets them.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/DiaryItem.h"
#include "Core/ObjectList.h"

class Diary {
public:
    static inline std::int32_t currentPage = 0;
    static inline std::int32_t lastPage = 0;

    void addItem(std::shared_ptr<DiaryItem> item) { items_.add(std::move(item)); }
    std::shared_ptr<DiaryItem> getItem(int index) const { return items_.getItem(index); }
    int itemsCount() const { return items_.count(); }
    // The first record with the id; ids may repeat.
    std::shared_ptr<DiaryItem> getItemById(const std::string& id) const;

private:
    ObjectList<std::shared_ptr<DiaryItem>> items_;
};
