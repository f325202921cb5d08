#pragma once
#include <stdexcept>
#include <string>

namespace qx {

// The error the game's own checks throw (failed assertions, misuse of singletons).
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// A range error, as thrown by list construction with a bad size.
class RangeError : public Error {
public:
    explicit RangeError(const std::string& message) : Error(message) {}
};

}  // namespace qx
