#pragma once
// Base record of everything looked up by a string id, with a free data slot
// (the scene view keeps an item's display object there).
#include <any>
#include <string>

#include "qx/IIdable.h"

class IdableObject : public qx::IIdable {
public:
    IdableObject() = default;
    explicit IdableObject(std::string id) : id_(std::move(id)) {}

    const std::string& id() const override { return id_; }
    void setId(const std::string& id) override { id_ = id; }

    std::any data;

private:
    std::string id_;
};
