#pragma once
// One diary record: the id of an item of a page of config/DiaryStructure.xml.
#include <string>

class DiaryItem {
public:
    DiaryItem() = default;
    explicit DiaryItem(std::string id, std::string chapter = "") : id(std::move(id)), chapter(std::move(chapter)) {}

    std::string id;
    bool visible = false;
    std::string chapter;  // where the record came from; kept, not read
};
