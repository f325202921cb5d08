#pragma once
// The ordered list used throughout the game. Lookups scan from the front, so the
// first match wins wherever values repeat; equality is loose (see qx::Value).
#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "qx/TextOf.h"
#include "qx/Value.h"

template <typename T = qx::Value>
class ObjectList {
public:
    ObjectList() = default;
    ObjectList(std::initializer_list<T> items) : items_(items) {}

    void add(T item) { items_.push_back(std::move(item)); }
    // Null / empty for an index outside the list.
    T getItem(int index) const {
        return index >= 0 && std::size_t(index) < items_.size() ? items_[std::size_t(index)] : T{};
    }
    int count() const { return int(items_.size()); }

    // Removes the entry at the index together with every entry equal to it; with
    // allInstances false only the first entry equal to it (which may stand earlier).
    void remove(int index, bool allInstances = true) {
        if (index < 0 || std::size_t(index) >= items_.size()) return;
        T x = items_[std::size_t(index)];
        std::vector<T> kept;
        kept.reserve(items_.size());
        bool dropped = false;
        for (auto& e : items_) {
            using qx::looseEquals;
            if (looseEquals(e, x) && (allInstances || !dropped)) {
                dropped = true;
                continue;
            }
            kept.push_back(std::move(e));
        }
        items_ = std::move(kept);
    }
    void clear() { items_.clear(); }
    int getItemIndex(const T& item) const {
        using qx::looseEquals;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (looseEquals(items_[i], item)) return int(i);
        return -1;
    }
    void removeObject(const T& item, bool allInstances = true) {
        int i = getItemIndex(item);
        if (i >= 0) remove(i, allInstances);
    }
    // Index first, then the object. Past the end leaves empty entries in the gap.
    void insert(int index, T item) {
        if (index <= 0) {
            items_.insert(items_.begin(), std::move(item));
        } else if (std::size_t(index) <= items_.size()) {
            items_.insert(items_.begin() + index, std::move(item));
        } else {
            items_.resize(std::size_t(index));
            items_.push_back(std::move(item));
        }
    }
    void setItem(int index, T item) {
        if (index < 0) return;
        if (std::size_t(index) >= items_.size()) items_.resize(std::size_t(index) + 1);
        items_[std::size_t(index)] = std::move(item);
    }
    // Ascending by text form, code unit by code unit.
    void sort() {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const T& a, const T& b) { return qx::textOf(a) < qx::textOf(b); });
    }
    void reverse() { std::reverse(items_.begin(), items_.end()); }
    void assign(const ObjectList& other) {
        if (&other != this) items_ = other.items_;
    }
    void assignArray(const std::vector<T>& array) { items_ = array; }

    // Plain iteration for callers that walk the list in order.
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T>& items() const { return items_; }

private:
    std::vector<T> items_;
};
