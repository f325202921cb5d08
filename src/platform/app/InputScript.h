#pragma once
// The --input file: timed touches and keys for deterministic runs.
// Format in docs/input-script.md.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/InputEvent.h"

namespace platform {

class InputScript {
public:
    // Parses the text; on a bad line returns nothing and fills `error` with "line N: ...".
    static std::optional<InputScript> parse(const std::string& text, std::string& error);
    // Only a regular file of at most MAX_FILE_BYTES is read: a FIFO, a device or a folder is refused.
    static std::optional<InputScript> load(const std::string& path, std::string& error);
    static constexpr long MAX_FILE_BYTES = 16L << 20;

    // Events scheduled for the given frame, in file order.
    const std::vector<InputEvent>& eventsAt(long frame) const;
    long lastFrame() const { return events_.empty() ? -1 : events_.rbegin()->first; }

private:
    std::map<long, std::vector<InputEvent>> events_;
};

// Canonical key name for a spelling from a script ("s", "space", "esc"...); empty when unknown.
std::string canonicalKeyName(const std::string& name);

}  // namespace platform
