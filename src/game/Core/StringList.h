#pragma once
#include <string>

#include "Core/ObjectList.h"

// A list of strings. itemAt past the end gives "", which the dispatcher relies on
// when it reads parameters that the script left out.
class StringList {
public:
    StringList() = default;
    StringList(std::initializer_list<std::string> items) : list_(items) {}

    void add(const std::string& s) { list_.add(s); }
    // Removes the string at the index and every other string equal to it.
    void removeAt(int index) { list_.remove(index, true); }
    int indexOf(const std::string& s, bool ignoreCase = false) const;
    const std::string& itemAt(int index) const;
    int count() const { return list_.count(); }
    void clear() { list_.clear(); }
    void setItem(int index, const std::string& s) { list_.setItem(index, s); }

    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    // Upper case for the comparison without case: ASCII, Latin-1 and Cyrillic letters.
    // Malformed UTF-8 bytes read as U+FFFD.
    static std::string toUpper(const std::string& s);

private:
    ObjectList<std::string> list_;
};
