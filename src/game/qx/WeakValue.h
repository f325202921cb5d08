#pragma once
// A Value that does not keep its object alive: texts and numbers are held as they
// are, an object reference only as long as someone else holds the object. For
// back-references (an action to the owner that holds it) that must not form a cycle.
#include <memory>

#include "qx/Value.h"

namespace qx {

class WeakValue {
public:
    WeakValue() = default;
    WeakValue(const Value& value) { *this = value; }
    WeakValue& operator=(const Value& value) {
        if (value.isObject()) {
            const auto& o = std::get<Value::Object>(value.v_);
            object_ = o.ptr;
            idable_ = o.idable;
            plain_ = Value();
        } else {
            object_.reset();
            idable_ = nullptr;
            plain_ = value;
        }
        return *this;
    }

    // The value, or null once its object is gone.
    Value lock() const {
        auto ptr = object_.lock();
        if (!ptr) return plain_;
        Value v;
        v.v_ = Value::Object{std::move(ptr), idable_};
        return v;
    }

    bool isNull() const { return lock().isNull(); }
    const void* object() const { return lock().object(); }
    IIdable* idable() const { return lock().idable(); }
    template <typename T>
    std::shared_ptr<T> as() const {
        return lock().as<T>();
    }

private:
    std::weak_ptr<void> object_;
    IIdable* idable_ = nullptr;
    Value plain_;
};

}  // namespace qx
