#pragma once
// One named text variable of the game script.
#include <string>

#include "Core/IdableObject.h"

class GameVariable : public IdableObject {
public:
    // Read while the game is in normal difficulty, this one always answers "false"
    // and keeps that answer: the tutorial is a casual-mode feature.
    static inline const std::string TUTORIAL_WISH = "VAR_GL_USER_WANTS_TUTOR";

    GameVariable() = default;
    GameVariable(std::string id, std::string value, bool fixed = false)
        : IdableObject(std::move(id)), fixed(fixed), value_(std::move(value)) {}

    // The stored text, with the tutorial rule applied (which may store "false").
    const std::string& value();
    void setValue(const std::string& text) { value_ = text; }
    // The text as stored, untouched by the tutorial rule.
    const std::string& storedValue() const { return value_; }

    bool isNumeric() const;
    // The stored text's number; 0 when it is not numeric.
    double getNumeric() const;

    // Both numeric: the sum. This one not numeric: the other's text appended.
    // Only the other not numeric: nothing.
    void inc(GameVariable& other);
    void incForString(const std::string& text);
    void incForNum(double n);

    // True for variables of the start-up document; never cleared, never saved.
    bool fixed = false;

private:
    std::string value_;
};
