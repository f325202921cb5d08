/*
 * Builds one trace line from the console prefix, one shift prefix per current priority level and
 * the joined text, then logs it and optionally copies it to the trace output.
 */
#include "qx/debug/Trace.h"

#include "platform/util/Log.h"

namespace qx::debug {

void writeTraceOutput(const std::string& line) { platform::Log::write(line); }

void traceLine(const std::string& joined) {
    std::string line = Debug::CONSOLE_TRACE_PREFIX;
    for (int i = 0; i < Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT; ++i)
        line += Debug::CONSOLE_TRACE_PRIORITY_LEVEL_SHIFT_PREFIX;
    line += joined;
    Debug::log(line);
    if (Debug::IDE_TRACE_ENABLED) writeTraceOutput(line);
}

}  // namespace qx::debug
