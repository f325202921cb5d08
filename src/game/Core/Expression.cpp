/*
 * Parses condition texts such as "a = 1; b less 5" into expressions and evaluates them one at a
 * time. The tested variable is looked up once, during parsing, and must exist by then. The right
 * side stays a text and is looked up again at each isTrue(), so it follows a variable of that name
 * as it changes.
 */
#include "Core/Expression.h"

#include "Core/GlobalVariables.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "platform/text/Utf8.h"
#include "qx/NumberText.h"

namespace {

// UTF-16 code units of a UTF-8 text; a malformed byte becomes U+FFFD.
std::u16string utf16Of(const std::string& s) {
    std::u16string out;
    // Enough room for any input, since UTF-16 never needs more units than UTF-8 needs bytes.
    out.reserve(s.size());
    for (char32_t cp : platform::utf8::decode(s)) {
        if (cp >= 0x10000) {
            // Code points above U+FFFF take two units: U+1F600 leaves 0xF600, which gives 0xD83D
            // and 0xDE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
    }
    return out;
}

// -1, 0 or 1.
int compareTexts(const std::string& a, const std::string& b) {
    // The order is that of UTF-16 units, not code points: U+1F600 begins with 0xD83D and so sorts
    // before U+FF01.
    std::u16string ua = utf16Of(a), ub = utf16Of(b);
    int r = ua.compare(ub);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace

bool Expression::isTrue() const {
    // Without a variable every operator gives false, "!" included.
    if (!variable) return false;
    std::string right = value ? value->storedValue() : std::string();
    // A right side that matches a variable's name is replaced by that variable's value, so such a
    // word cannot be used as a literal.
    if (auto named = GlobalVariables::instance().getVariableByName(right)) right = named->value();

    // Numbers are taken from the stored text; only a text comparison reads the
    // tested variable through value(), where the tutorial rule applies.
    int cmp = 0;
    // Both sides must be numeric. 10 is then more than 9, whereas as texts "10" sorts before "9".
    if (variable->isNumeric() && qx::NumberText::isNumeric(right)) {
        double l = variable->getNumeric(), r = qx::NumberText::parse(right);
        cmp = l < r ? -1 : l > r ? 1 : 0;
    } else {
        cmp = compareTexts(variable->value(), right);
    }

    if (op == "=") return cmp == 0;
    if (op == "!") return cmp != 0;
    if (op == "less") return cmp < 0;
    if (op == "more") return cmp > 0;
    if (op == "less=") return cmp <= 0;
    if (op == "more=") return cmp >= 0;
    // An unknown operator makes the condition false.
    return false;
}

std::vector<Expression> Expression::parseConditions(const std::string& text) {
    std::vector<Expression> result;
    std::string rest = Utils::fullTrim(text);
    while (!rest.empty()) {
        Utils::Token clause = Utils::getToken(rest, ';');
        // The remainder is advanced before the clause is examined, so dropping a clause below
        // cannot stall the loop.
        rest = Utils::fullTrim(clause.string);

        Utils::Token name = Utils::getToken(clause.token, ' ');
        Utils::Token op = Utils::getToken(Utils::fullTrim(name.string), ' ');
        // The value ends at the next space; anything after it in the clause is ignored.
        Utils::Token value = Utils::getToken(Utils::fullTrim(op.string), ' ');

        auto variable = GlobalVariables::instance().getVariableByName(name.token);
        if (!variable) {
            Tracer::show("condition dropped, no variable named", "\"" + name.token + "\":", clause.token);
            // Only this clause is lost; the others are still parsed, and the result may end up
            // empty.
            continue;
        }
        result.emplace_back(std::move(variable), op.token, value.token);
    }
    return result;
}
