/*
 * Splits the text afresh on each call, so a later change of txt counts; two blanks in a row give
 * an empty word between them.
 */
#include "TracerEvent.h"

#include <vector>

namespace {

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ' ') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

}  // namespace

std::string TracerEvent::getParam(int n) const {
    auto w = words(txt);
    return n >= 0 && n < int(w.size()) ? w[std::size_t(n)] : std::string();
}

int TracerEvent::paramCount() const { return int(words(txt).size()); }
