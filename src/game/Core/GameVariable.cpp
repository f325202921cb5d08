/*
 * Keeps a script variable as text and treats it as a number only when that text parses as one, so
 * adding "3" turns "2" into "5" but "a" into "a3".
 */
#include "Core/GameVariable.h"

#include "Core/Variables.h"
#include "qx/NumberText.h"

const std::string& GameVariable::value() {
    if (Variables::difficultNorm && id() == TUTORIAL_WISH) value_ = "false";
    return value_;
}

bool GameVariable::isNumeric() const { return qx::NumberText::isNumeric(value_); }

double GameVariable::getNumeric() const { return isNumeric() ? qx::NumberText::parse(value_) : 0.0; }

void GameVariable::inc(GameVariable& other) {
    if (isNumeric() && other.isNumeric()) {
        value_ = qx::NumberText::format(getNumeric() + other.getNumeric());
    } else if (!isNumeric()) {
        // Joined in a separate string first, since value() may rewrite the stored text.
        std::string appended = value() + other.value();
        value_ = std::move(appended);
    }
}

void GameVariable::incForString(const std::string& text) {
    GameVariable other("", text);
    inc(other);
}

void GameVariable::incForNum(double n) { incForString(qx::NumberText::format(n)); }
