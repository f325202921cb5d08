/*
 * Turns a key name into its numeric code, trying single characters, then function keys, then a
 * table of exact, case-sensitive names.
 */
#include "platform/input/KeyboardEvent.h"

namespace platform {

int Keyboard::codeOf(const std::string& n) {
    if (n.size() == 1) {
        char c = n[0];
        // Relies on consecutive codes: "C" gives 65 + 2 = 67, and "c" gives the same.
        if (c >= 'A' && c <= 'Z') return A + (c - 'A');
        if (c >= 'a' && c <= 'z') return A + (c - 'a');
        if (c >= '0' && c <= '9') return NUMBER_0 + (c - '0');
    }
    // A lone "F" was already taken as a letter. "F12" builds k = 1, then 12, giving 112 + 12 - 1 =
    // 123; "F13" gives 0.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'F') {
        int k = 0;
        for (std::size_t i = 1; i < n.size(); ++i) {
            if (n[i] < '0' || n[i] > '9') return 0;
            k = k * 10 + (n[i] - '0');
        }
        return k >= 1 && k <= 12 ? F1 + k - 1 : 0;
    }
    static const std::pair<const char*, int> names[] = {
        {"Space", SPACE}, {"Escape", ESCAPE}, {"Enter", ENTER}, {"Left", LEFT},           {"Right", RIGHT},
        {"Up", UP},       {"Down", DOWN},     {"Backquote", BACKQUOTE}, {"Back", BACK}, {"Home", HOME}, {"Backspace", BACKSPACE},
        {"Tab", TAB},
    };
    for (auto& [name, code] : names)
        if (n == name) return code;
    return 0;
}

}  // namespace platform
