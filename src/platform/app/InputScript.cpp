/*
 * Turns a text script into input events stored by frame number and hands them back one frame at a
 * time. load() checks and reads a file, then passes its text to parse(), which cuts comments,
 * splits each line into words and appends events to the list of their frame. eventsAt() only looks
 * that list up. The first bad line ends the parse with a reason in the error string, so a caller
 * gets a whole script or none.
 */
#include "platform/app/InputScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/text/Utf8.h"

namespace platform {
namespace {

std::string lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, so a byte above 127 must be
    // made unsigned first.
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The number must use up the whole string: "12" passes, while "12x", "+12", an empty string and a
// value too large for long fail.
bool toLong(const std::string& s, long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

// As in toLong, leftover characters refuse the string, so "1.5px" fails. A value too large for a
// float, such as "1e99", comes back as infinity and fails the finite test.
bool toFloat(const std::string& s, float& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    // "nan" and "inf" read as numbers, but no touch lands there.
    return end == s.c_str() + s.size() && std::isfinite(out);
}

// The one quoted text after the command word: `\"`, `\\`, `\n`, `\t` and `\u{HEX}` stand for
// a quote, a backslash, a line break, a tab and any code point; nothing may follow it.
bool quotedText(const std::string& line, std::string& out, std::string& why) {
    auto open = line.find('"');
    if (open == std::string::npos) {
        why = "text needs a quoted text";
        return false;
    }
    out.clear();
    std::size_t i = open + 1;
    // The loop stops with i on the closing quote; if i runs off the end there was none, which the
    // check after the loop reports.
    for (; i < line.size() && line[i] != '"'; ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so this leaves the loop and is
        // reported as a missing quote.
        if (++i >= line.size()) break;
        switch (line[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'u': {
                auto close = line.find('}', i);
                long cp = 0;
                if (i + 1 >= line.size() || line[i + 1] != '{' || close == std::string::npos ||
                    std::from_chars(line.data() + i + 2, line.data() + close, cp, 16).ptr != line.data() + close ||
                    close == i + 2 || cp <= 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
                    why = "bad \\u{HEX} in text";
                    return false;
                }
                out += utf8::encode(char32_t(cp));
                // The loop's own increment then steps past the brace.
                i = close;
                break;
            }
            default: why = std::string("unknown escape \\") + line[i] + " in text"; return false;
        }
    }
    if (i >= line.size()) {
        why = "text has no closing quote";
        return false;
    }
    for (std::size_t k = i + 1; k < line.size(); ++k)
        if (!std::isspace(static_cast<unsigned char>(line[k]))) {
            why = "nothing may follow the text";
            return false;
        }
    if (out.empty()) {
        why = "text is empty";
        return false;
    }
    return true;
}

}  // namespace

std::string canonicalKeyName(const std::string& name) {
    std::string n = lower(name);
    if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0])))
        return std::string(1, char(std::toupper(static_cast<unsigned char>(n[0]))));
    static const std::pair<const char*, const char*> names[] = {
        {"space", "Space"}, {"escape", "Escape"}, {"esc", "Escape"}, {"enter", "Enter"},
        {"return", "Enter"}, {"left", "Left"}, {"right", "Right"}, {"up", "Up"},
        {"down", "Down"}, {"backquote", "Backquote"}, {"`", "Backquote"}, {"back", "Back"},
        {"home", "Home"}, {"backspace", "Backspace"}, {"tab", "Tab"},
    };
    for (auto& [from, to] : names)
        if (n == from) return to;
    // The digits are parsed and rebuilt, so "f05" also becomes "F5", while "f0" and "f13" end in
    // the empty result. A lone "f" was already taken as a letter above.
    if (n.size() >= 2 && n[0] == 'f') {
        long k = 0;
        if (toLong(n.substr(1), k) && k >= 1 && k <= 12) return "F" + std::to_string(k);
    }
    return {};
}

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // A '#' inside a quoted text is part of the text.
        for (std::size_t i = 0, quoted = 0; i < line.size(); ++i) {
            // A backslash inside quotes hides the next character, so an escaped quote does not end
            // the quoted state.
            if (line[i] == '\\' && quoted) ++i;
            else if (line[i] == '"') quoted = !quoted;
            else if (line[i] == '#' && !quoted) {
                line.erase(i);
                break;
            }
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        // Blank and comment-only lines are skipped after being counted, so the numbers in errors
        // match the file.
        if (w.empty()) continue;
        auto bad = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        long frame = 0;
        if (w.size() < 3 || lower(w[0]) != "at" || !toLong(w[1], frame) || frame < 0 ||
            frame == std::numeric_limits<long>::max())  // taps and keys also use the next frame
            return bad("expected 'at FRAME COMMAND ...'");
        std::string cmd = lower(w[2]);
        // The map makes the frame's list on first use and keeps frames sorted, so script lines may
        // come in any frame order.
        auto& list = script.events_[frame];
        if (cmd == "tap" || cmd == "down" || cmd == "move" || cmd == "up" || cmd == "hover") {
            InputEvent e;
            if (w.size() < 5 || w.size() > 6 || !toFloat(w[3], e.x) || !toFloat(w[4], e.y))
                return bad(cmd + " needs X Y [FINGER]");
            long finger = 0;
            if (w.size() == 6 && (!toLong(w[5], finger) || finger < 0 || finger > 9))
                return bad("finger must be 0 to 9");
            e.finger = int(finger);
            if (cmd == "tap") {
                // A tap is a press in this frame and the release in the next one.
                e.type = InputEvent::Type::PointerDown;
                // "at 5 tap 100 200" stores the press under frame 5 and the release under frame 6,
                // both at the same point and with the same finger.
                list.push_back(e);
                e.type = InputEvent::Type::PointerUp;
                // The release joins the next frame's list now, ahead of events that later lines
                // give to that frame.
                script.events_[frame + 1].push_back(e);
                continue;
            }
            // A tap has already left through continue, so the last case can only be hover.
            e.type = cmd == "down"   ? InputEvent::Type::PointerDown
                     : cmd == "move" ? InputEvent::Type::PointerMove
                     : cmd == "up"   ? InputEvent::Type::PointerUp
                                     : InputEvent::Type::Hover;
            list.push_back(e);
        } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
            if (w.size() != 4) return bad(cmd + " needs one key name");
            InputEvent e;
            e.key = canonicalKeyName(w[3]);
            if (e.key.empty()) return bad("unknown key '" + w[3] + "'");
            // Like a tap, "at 5 key s" gives KeyDown in frame 5 and KeyUp in frame 6; keydown and
            // keyup add a single event each.
            if (cmd == "key") {
                e.type = InputEvent::Type::KeyDown;
                list.push_back(e);
                e.type = InputEvent::Type::KeyUp;
                script.events_[frame + 1].push_back(e);
                continue;
            }
            e.type = cmd == "keydown" ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            list.push_back(e);
        } else if (cmd == "text") {
            InputEvent e;
            e.type = InputEvent::Type::Text;
            std::string why;
            // The quote must open the fourth word, since quotedText alone would skip over stray
            // words before it. It gets the whole line because splitting into words lost the
            // spacing inside the text.
            if (w.size() < 4 || w[3].front() != '"') return bad("text needs a quoted text");
            if (!quotedText(line, e.text, why)) return bad(why);
            list.push_back(e);
        } else if (cmd == "quit") {
            if (w.size() != 3) return bad("quit takes nothing");
            InputEvent e;
            e.type = InputEvent::Type::Quit;
            list.push_back(e);
        } else {
            return bad("unknown command '" + w[2] + "'");
        }
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    // Without O_NONBLOCK a FIFO would hold the program in open() until a writer comes; the
    // type is then taken from the open file itself, so nothing can be swapped in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    // Closes the descriptor on every return below, including those inside the read loop.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return std::nullopt;
    }
    if (st.st_size > MAX_FILE_BYTES) {
        // The shift turns bytes into whole megabytes, here 16.
        error = path + " is larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB";
        return std::nullopt;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        // A signal can interrupt the read before any data arrives; that is retried, not reported
        // as a failure.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "cannot read " + path;
            return std::nullopt;
        }
        if (n == 0) break;
        // A file that grows while it is read is held to the same cap.
        if (text.size() + std::size_t(n) > std::size_t(MAX_FILE_BYTES)) {
            error = path + " is larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB";
            return std::nullopt;
        }
        text.append(buf, std::size_t(n));
    }
    return parse(text, error);
}

// Returns a reference to the script's own list, valid as long as the script lives unchanged, or to
// one shared empty list. Using find keeps lookups from adding empty frames, which would shift
// lastFrame().
const std::vector<InputEvent>& InputScript::eventsAt(long frame) const {
    static const std::vector<InputEvent> none;
    auto it = events_.find(frame);
    return it == events_.end() ? none : it->second;
}

}  // namespace platform
