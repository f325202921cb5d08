#pragma once
// The runtime's trace output: every developer line of the program ends here, on
// stderr, in the --log file and in any sink a developer overlay registers.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

class Log {
public:
    using Sink = std::function<void(std::string_view)>;

    static void write(std::string_view line);
    // Opens (truncates) the log file; false when it cannot be opened.
    static bool setFile(const std::string& path);
    static void closeFile();
    static void setStderr(bool enabled);
    static std::size_t addSink(Sink sink);
    static void removeSink(std::size_t id);

private:
    Log() = delete;
};

}  // namespace platform
