/*
 * Sends each line to stderr, the open log file and the registered sinks. All of them live in one
 * shared state behind one mutex, which every method takes, so settings may change while other
 * threads write.
 */
#include "platform/util/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    std::size_t nextSinkId = 1;
    std::vector<std::pair<std::size_t, Log::Sink>> sinks;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

void Log::write(std::string_view line) {
    auto& s = state();
    std::vector<Sink> sinks;
    {
        // Worker threads (asset loading) log too; serialise the writes.
        std::lock_guard lock(s.mutex);
        if (s.toStderr) {
            std::fwrite(line.data(), 1, line.size(), stderr);
            std::fputc('\n', stderr);
        }
        if (s.file) {
            std::fwrite(line.data(), 1, line.size(), s.file);
            std::fputc('\n', s.file);
            // Flushed per line, so that the file is complete up to the last line if the program
            // dies.
            std::fflush(s.file);
        }
        // Copied so that the sinks run after the lock is released: a sink that logs or removes
        // itself would otherwise lock the same non-recursive mutex twice.
        for (auto& [id, sink] : s.sinks) sinks.push_back(sink);
    }
    for (auto& sink : sinks) sink(line);
}

bool Log::setFile(const std::string& path) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // If this fails the pointer is null, and write() skips the file.
    s.file = std::fopen(path.c_str(), "w");
    return s.file != nullptr;
}

void Log::closeFile() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void Log::setStderr(bool enabled) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

std::size_t Log::addSink(Sink sink) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ids count up from 1 and are not handed out again after a removal.
    std::size_t id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::removeSink(std::size_t id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // An unknown id removes nothing.
    std::erase_if(s.sinks, [id](const auto& e) { return e.first == id; });
}

}  // namespace platform
