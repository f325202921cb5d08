/*
 * Collects log lines in a single window object, which initialize creates. Until then log stores
 * lines in a buffer, and initialize copies them into the window in order before emptying it. With
 * DEBUG on, a second initialize throws.
 */
#include "qx/debug/Debug.h"

#include <cstdio>

#include "qx/debug/Error.h"
#include "qx/debug/Trace.h"

namespace qx::debug {

std::vector<Debug::Line>& Debug::earlyLines() {
    // A function-local static is built on first use, so code running during static initialization
    // can already log.
    static std::vector<Line> lines;
    return lines;
}

Debug::Debug(bool visible) : visible_(visible) {
    if (!constructing_) throw Error("DO NOT instantiate. USE: Debug.initialize()");
}

bool Debug::initialize(const void* stage, bool visibleWindow) {
    if (!DEBUG) return false;
    _assert(stage != nullptr, "GET THE STAGE HERE!");
    if (instance_) throw Error("DO NOT instantiate. USE: Debug.initialize()");
    constructing_ = true;
    instance_.reset(new Debug(visibleWindow));
    constructing_ = false;
    for (const auto& l : earlyLines()) instance_->append(l.text, l.color);
    earlyLines().clear();
    return true;
}

void Debug::append(const std::string& text, std::uint32_t color) {
    lines_.push_back({text, color});
    char hex[16];
    // The colour is written without padding: 255 becomes "FF".
    std::snprintf(hex, sizeof hex, "%X", color);
    // The colour travels with the text the way the window shows it.
    windowText_ += "<font color='#" + std::string(hex) + "'>" + std::to_string(lines_.size()) + " " + text +
                   "</font>\n";
}

void Debug::log(const std::string& text) {
    if (instance_) instance_->append(text, CONSOLE_TRACE_COLOR);
    else earlyLines().push_back({text, CONSOLE_TRACE_COLOR});
}

void Debug::resetForTests() {
    instance_.reset();
    earlyLines().clear();
    // Only the current level and colour go back; DEBUG, the prefixes and the other settings keep
    // their values.
    CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = 0;
    CONSOLE_TRACE_COLOR = 0;
}

}  // namespace qx::debug
