/*
 * Holds one value of varying kind in a variant and compares such values loosely or strictly. The
 * constructors convert implicitly, int, long and unsigned are stored as double, and objects are
 * held by shared ownership with their type erased. Asking for the wrong kind does not throw but
 * gives 0, an empty text or null. Loose comparison goes through NumberText when a number meets a
 * text; strict comparison demands the same kind first.
 */
#pragma once
// An untyped list entry: empty, a number, a text or an object reference.
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "qx/IIdable.h"
#include "qx/NumberText.h"

namespace qx {

class WeakValue;

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(double n) : v_(n) {}
    Value(int n) : v_(double(n)) {}
    Value(long n) : v_(double(n)) {}
    Value(unsigned n) : v_(double(n)) {}
    // The pointer must not be null, as std::string cannot be built from a null pointer.
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    template <typename T>
    Value(std::shared_ptr<T> p) {
        // A null pointer leaves the value empty, so an entry made here as an object has a target.
        if (!p) return;
        Object o;
        o.ptr = p;
        // The IIdable pointer must be found now, because the type is lost once ptr holds void. The
        // dynamic_cast covers objects where only the runtime class derives from IIdable.
        if constexpr (std::is_base_of_v<IIdable, T>) o.idable = p.get();
        else if constexpr (std::is_polymorphic_v<T>) o.idable = dynamic_cast<IIdable*>(p.get());
        v_ = std::move(o);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isString() const { return std::holds_alternative<std::string>(v_); }
    bool isObject() const { return std::holds_alternative<Object>(v_); }
    double number() const { return isNumber() ? std::get<double>(v_) : 0.0; }
    const std::string& string() const {
        static const std::string empty;
        return isString() ? std::get<std::string>(v_) : empty;
    }
    const void* object() const { return isObject() ? std::get<Object>(v_).ptr.get() : nullptr; }
    template <typename T>
    std::shared_ptr<T> as() const {
        // Nothing checks T at run time: the caller must ask for the type the object was stored as.
        return isObject() ? std::static_pointer_cast<T>(std::get<Object>(v_).ptr) : nullptr;
    }
    // The object's IIdable face, when it has one.
    IIdable* idable() const { return isObject() ? std::get<Object>(v_).idable : nullptr; }

    std::string toString() const {
        if (isNumber()) return NumberText::format(number());
        if (isString()) return string();
        if (isObject()) return "[object Object]";
        return "null";
    }

    // Same object, or strings/numbers of equal value; a number equals a text that
    // reads as the same number.
    friend bool looseEquals(const Value& a, const Value& b) {
        if (a.isObject() || b.isObject()) return a.isObject() && b.isObject() && a.object() == b.object();
        if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
        if (a.isNumber() && b.isNumber()) return a.number() == b.number();
        if (a.isString() && b.isString()) return a.string() == b.string();
        // One number and one text remain: "0x8" equals 8, and a text that reads as NaN equals no
        // number.
        const Value& num = a.isNumber() ? a : b;
        const Value& str = a.isString() ? a : b;
        return NumberText::parse(str.string()) == num.number();
    }
    // Same object, or the same kind and value.
    friend bool strictEquals(const Value& a, const Value& b) {
        // The kind is compared first, so "8" and 8 differ here although they are loosely equal.
        if (a.v_.index() != b.v_.index()) return false;
        if (a.isObject()) return a.object() == b.object();
        if (a.isNumber()) return a.number() == b.number();
        if (a.isString()) return a.string() == b.string();
        return true;
    }

private:
    friend class WeakValue;
    struct Object {
        std::shared_ptr<void> ptr;
        IIdable* idable = nullptr;
    };
    std::variant<std::monostate, double, std::string, Object> v_;
};

// Equality of typed entries: references by identity, texts and numbers by value.
template <typename T>
bool looseEquals(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    return a == b;
}
inline bool looseEquals(const std::string& a, const std::string& b) { return a == b; }
template <typename T>
    requires std::is_arithmetic_v<T>
bool looseEquals(T a, T b) {
    return a == b;
}
// Both sides already have the same type, so there is no conversion between kinds to rule out.
template <typename T>
bool strictEquals(const T& a, const T& b) {
    return looseEquals(a, b);
}

}  // namespace qx
