/*
 * Each line the log hands to its sinks is copied into `lines`, where `count` searches for a
 * substring.
 */
#pragma once
// Collects the trace output while alive.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/util/Log.h"

namespace qftest {

class LogCapture {
public:
    LogCapture() {
        id_ = platform::Log::addSink([this](std::string_view l) { lines.emplace_back(l); });
    }
    // The sink holds this object's address, so it must go before `lines` does.
    ~LogCapture() { platform::Log::removeSink(id_); }
    int count(const std::string& part) const {
        return int(std::count_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find(part) != std::string::npos; }));
    }
    std::vector<std::string> lines;

private:
    std::size_t id_ = 0;
};

}  // namespace qftest
