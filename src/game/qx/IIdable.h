#pragma once
#include <string>

namespace qx {

// Anything that carries a string id.
class IIdable {
public:
    virtual ~IIdable() = default;
    virtual const std::string& id() const = 0;
    virtual void setId(const std::string& id) = 0;
};

}  // namespace qx
