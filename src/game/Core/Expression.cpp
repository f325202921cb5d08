#include "Core/Expression.h"

#include "Core/GlobalVariables.h"
#include "Core/Utils.h"
#include "Tracer.h"
#include "qx/NumberText.h"

namespace {

// Decodes UTF-8 into UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string utf16Of(const std::string& s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else {
            std::size_t need = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            if (need && i + need <= s.size()) {
                char32_t v = c & (need == 2 ? 0x1F : need == 3 ? 0x0F : 0x07);
                bool ok = true;
                for (std::size_t k = 1; k < need; ++k) {
                    unsigned char cc = static_cast<unsigned char>(s[i + k]);
                    if ((cc & 0xC0) != 0x80) {
                        ok = false;
                        break;
                    }
                    v = (v << 6) | (cc & 0x3F);
                }
                bool overlong = (need == 3 && v < 0x800) || (need == 4 && v < 0x10000);
                if (ok && !overlong && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                    cp = v;
                    len = need;
                }
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += len;
    }
    return out;
}

// -1, 0 or 1.
int compareTexts(const std::string& a, const std::string& b) {
    std::u16string ua = utf16Of(a), ub = utf16Of(b);
    int r = ua.compare(ub);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

}  // namespace

bool Expression::isTrue() const {
    if (!variable) return false;
    std::string right = value ? value->storedValue() : std::string();
    if (auto named = GlobalVariables::instance().getVariableByName(right)) right = named->value();

    // Numbers are taken from the stored text; only a text comparison reads the
    // tested variable through value(), where the tutorial rule applies.
    int cmp = 0;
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
    return false;
}

std::vector<Expression> Expression::parseConditions(const std::string& text) {
    std::vector<Expression> result;
    std::string rest = Utils::fullTrim(text);
    while (!rest.empty()) {
        Utils::Token clause = Utils::getToken(rest, ';');
        rest = Utils::fullTrim(clause.string);

        Utils::Token name = Utils::getToken(clause.token, ' ');
        Utils::Token op = Utils::getToken(Utils::fullTrim(name.string), ' ');
        Utils::Token value = Utils::getToken(Utils::fullTrim(op.string), ' ');

        auto variable = GlobalVariables::instance().getVariableByName(name.token);
        if (!variable) {
            Tracer::show("condition dropped, no variable named", "\"" + name.token + "\":", clause.token);
            continue;
        }
        result.emplace_back(std::move(variable), op.token, value.token);
    }
    return result;
}
