/*
 * Wraps a std::vector with chainable edits, searches by value or id, and a cursor. Searches run
 * from the front and give an index or -1, and the removing and testing methods build on them. A
 * lookup that finds nothing gives a default T{} rather than an error. Edits leave the cursor where
 * it is, so next() checks it against the current length.
 */
#pragma once
// The in-house growable array with an id of its own, id lookup, a wrapping
// iterator and strict equality (a number never equals a text).
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "qx/IIdable.h"
#include "qx/TextOf.h"
#include "qx/Value.h"
#include "qx/debug/Error.h"
#include "qx/debug/Trace.h"

namespace qx {

template <typename T = Value>
class List : public IIdable {
public:
    List() = default;
    List(std::initializer_list<T> items) : items_(items) {}
    explicit List(std::vector<T> items) : items_(std::move(items)) {}

    // The construction rule: one number n gives n empty elements (n must be a whole
    // number from 0 to 4294967295), one vector gives its elements, anything else
    // gives the arguments themselves.
    template <typename... Args>
    static List create(const Args&... args) {
        // create(3) gives three empty elements, but create(3, 4) gives the elements 3 and 4. A
        // bool is arithmetic too, so create(true) gives one empty element.
        if constexpr (sizeof...(Args) == 1 && (std::is_arithmetic_v<Args> && ...)) {
            double n = double(args...);
            // The range is tested before the cast, because converting a negative or too large
            // double to an integer is undefined. The negated form also turns away NaN. 2.5 fails
            // because the cast gives 2.
            if (!(n >= 0 && n <= 4294967295.0 && n == double(std::uint64_t(n))))
                throw RangeError("Array index is not a 32-bit unsigned integer (" + textOf(n) + ")");
            List l;
            l.items_.resize(std::size_t(n));
            return l;
        } else if constexpr (sizeof...(Args) == 1 && (std::is_same_v<Args, std::vector<T>> && ...)) {
            return List(args...);
        } else {
            List l;
            (l.items_.push_back(T(args)), ...);
            return l;
        }
    }

    const std::string& id() const override { return id_; }
    void setId(const std::string& id) override { id_ = id; }

    // Plain array operations.
    std::size_t length() const { return items_.size(); }
    // There is no bounds check here, so the index must be below length().
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    void push(T item) { items_.push_back(std::move(item)); }
    T pop() {
        if (items_.empty()) return T{};
        T last = std::move(items_.back());
        items_.pop_back();
        return last;
    }
    // The using line makes the qx overloads visible while those in the namespace of T can still be
    // found.
    int indexOf(const T& item) const {
        using qx::strictEquals;
        for (std::size_t i = 0; i < items_.size(); ++i)
            if (strictEquals(items_[i], item)) return int(i);
        return -1;
    }
    const std::vector<T>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    List& assign(const std::vector<T>& array) {
        items_ = array;
        return *this;
    }
    List& assignVector(const std::vector<T>& vector) { return assign(vector); }

    // A negative index or one past the end appends; it does not count from the end as in insert.
    // Merging {8, 9} into {1, 2, 3} at 1 gives {1, 8, 9, 2, 3}. The array must not be this list's
    // own items(), since a vector cannot insert a range of itself.
    List& merge(const std::vector<T>& array, int startIndex = -1) {
        std::size_t at = startIndex < 0 || std::size_t(startIndex) > items_.size() ? items_.size()
                                                                                 : std::size_t(startIndex);
        items_.insert(items_.begin() + long(at), array.begin(), array.end());
        return *this;
    }

    // T{} may also be a real element's value; hasObjectId tells the two apart.
    T getById(const std::string& id) const {
        int i = indexOfId(id);
        return i < 0 ? T{} : items_[std::size_t(i)];
    }
    int indexOfId(const std::string& id) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            const IIdable* idable = idableOf(items_[i]);
            if (idable && idable->id() == id) return int(i);
        }
        return -1;
    }

    // A negative index counts from the end: with three elements -1 removes the last one, while -4
    // or 3 is out of range and does nothing.
    List& remove(int index) {
        long i = index < 0 ? long(items_.size()) + index : index;
        if (i >= 0 && std::size_t(i) < items_.size()) items_.erase(items_.begin() + i);
        return *this;
    }
    // Each removal shifts the later elements, so the search starts over every time. For the same
    // reason the item should not be a reference into this list.
    List& removeObject(const T& item, bool allInstances = true) {
        for (int i = indexOf(item); i >= 0; i = allInstances ? indexOf(item) : -1) remove(i);
        return *this;
    }
    List& removeById(const std::string& id, bool allInstances = true) {
        for (int i = indexOfId(id); i >= 0; i = allInstances ? indexOfId(id) : -1) remove(i);
        return *this;
    }
    // A negative index counts from the end and the item goes before that element: -1 on {1, 2, 3}
    // puts it between 2 and 3. Unlike remove, an index out of range is moved to the nearest end.
    List& insert(T item, int atIndex = 0) {
        long i = atIndex < 0 ? long(items_.size()) + atIndex : atIndex;
        if (i < 0) i = 0;
        if (std::size_t(i) > items_.size()) i = long(items_.size());
        items_.insert(items_.begin() + i, std::move(item));
        return *this;
    }
    bool hasObject(const T& item) const { return indexOf(item) >= 0; }
    bool hasObjectId(const std::string& id) const { return indexOfId(id) >= 0; }

    List& resetIterator() {
        iterator_ = 0;
        return *this;
    }
    int iterator() const { return iterator_; }
    // On an empty list no value passes the check, not even 0; resetIterator has no such limit.
    void setIterator(int value) {
        debug::_assert(value >= 0 && std::size_t(value) < items_.size(), "Iterator", value,
                       "is out of bounds. Min 0, max", items_.size());
        iterator_ = value;
    }
    // The wrap happens before the step. On {a, b} the calls give a, b, a, and hasNext() is false
    // after b, which ends a loop that tests it. An empty list gives T{}.
    T next() {
        if (std::size_t(iterator_) >= items_.size()) iterator_ = 0;
        ++iterator_;
        std::size_t at = std::size_t(iterator_ - 1);
        return at < items_.size() ? items_[at] : T{};
    }
    bool hasNext() const { return std::size_t(iterator_) < items_.size(); }

    // The id and the cursor keep their values.
    List& clear() {
        while (!items_.empty()) items_.pop_back();
        return *this;
    }

private:
    // The kind of element decides at compile time how its id is reached. Types without get(), raw
    // pointers among them, have no id here and never match a lookup, except for Value, which
    // answers for itself.
    static const IIdable* idableOf(const T& item) {
        if constexpr (std::is_same_v<T, Value>) {
            return item.idable();
        } else if constexpr (requires { item.get(); }) {
            using E = std::remove_pointer_t<decltype(item.get())>;
            // A type known to derive from IIdable converts directly, and another polymorphic type
            // is asked at run time. An empty pointer gives null either way, and indexOfId skips
            // it.
            if constexpr (std::is_base_of_v<IIdable, E>) return item.get();
            else if constexpr (std::is_polymorphic_v<E>) return dynamic_cast<const IIdable*>(item.get());
            else return nullptr;
        } else {
            return nullptr;
        }
    }

    std::string id_;
    // Index of the element next() gives out next; at or past the length it means a wrap to 0.
    int iterator_ = 0;
    std::vector<T> items_;
};

}  // namespace qx
