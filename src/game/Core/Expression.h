#pragma once
// One condition of an action: a bound variable, an operator and a right-hand word.
#include <memory>
#include <string>
#include <vector>

#include "Core/GameVariable.h"

class Expression {
public:
    Expression() = default;
    Expression(std::shared_ptr<GameVariable> variable, std::string op, std::string value)
        : variable(std::move(variable)), op(std::move(op)), value(std::make_shared<GameVariable>("", std::move(value))) {}

    // Bound when the condition text is read and never looked up again.
    std::shared_ptr<GameVariable> variable;
    // "=", "!", "less", "more", "less=", "more="; anything else never holds.
    std::string op;
    // A nameless variable holding the right-hand word as written.
    std::shared_ptr<GameVariable> value;

    // The right-hand word is looked up as a variable name at every test.
    bool isTrue() const;

    // Reads "NAME OP VALUE; ..." against the global set as it is now. A clause
    // whose NAME is no variable is dropped, with a log line naming the clause.
    static std::vector<Expression> parseConditions(const std::string& text);
};
