#include "Core/ExternalUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "Core/Utils.h"
#include "Tracer.h"
#include "platform/app/AppOptions.h"
#include "qx/debug/Error.h"

namespace {

std::optional<std::string>& saveFolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}
std::string& appFolderValue() {
    static std::string folder;
    return folder;
}
std::string& appIdCache() {
    static std::string id;
    return id;
}

std::string errnoText() { return std::strerror(errno); }

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be opened is not an error.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// How a file is opened for reading: files of the save folder never through a
// link standing at their name, which could point anywhere.
enum class Links { Follow, Refuse };

// Reads at most `cap` + 1 bytes so an oversized file is told apart without
// reading it whole. Empty optional on an I/O error (errno kept; ELOOP for a link
// that is refused).
std::optional<std::string> readCapped(const std::string& path, std::size_t cap, bool& tooLarge, Links links) {
    tooLarge = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0));
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return std::nullopt;
    }
    if (std::size_t(st.st_size) > cap) {
        tooLarge = true;
        ::close(fd);
        return std::string();
    }
    std::string out;
    out.reserve(std::size_t(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            errno = saved;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, std::size_t(n));
        if (out.size() > cap) {  // grew while we read
            tooLarge = true;
            break;
        }
    }
    ::close(fd);
    return out;
}

// Opens a new temporary file beside the target for writing and names it in
// `temp`. A leftover of a killed save at the usual name is dropped, and whatever
// stands there (a link planted there included) is never written through. What
// cannot be dropped, a folder say, must not stop the player being saved: a fresh
// name is taken instead. -1 (errno kept) when no temporary file can be made.
int createTemporary(const std::string& target, std::string& temp) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    temp = target + ExternalUtils::TEMP_SUFFIX;
    ::unlink(temp.c_str());
    int fd = ::open(temp.c_str(), flags, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    for (int attempt = 0; attempt < 16; ++attempt) {
        temp = target + ExternalUtils::TEMP_SUFFIX + "." + Utils::generateRandomString(6);
        fd = ::open(temp.c_str(), flags, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool hasDoctype(const pugi::xml_node& node) {
    for (auto child = node.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_doctype) return true;
    return false;
}

}  // namespace

void ExternalUtils::setSaveFolder(const std::string& folder) {
    if (folder.empty())
        saveFolderOverride().reset();
    else
        saveFolderOverride() = folder;
}

std::string ExternalUtils::saveFolder() {
    if (saveFolderOverride()) return *saveFolderOverride();
    return platform::AppOptions::defaultSaveDir();
}

std::string ExternalUtils::getSaveDirectory() {
    std::filesystem::path p(saveFolder());
    if (!p.has_filename()) p = p.parent_path();
    return p.parent_path().string();
}

void ExternalUtils::setAppFolder(const std::string& folder) { appFolderValue() = folder; }

bool ExternalUtils::isPlainFileName(const std::string& fileName) {
    if (fileName.empty() || fileName.size() > 255) return false;
    if (fileName == "." || fileName == "..") return false;
    for (unsigned char c : fileName)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    return true;
}

std::string ExternalUtils::pathOf(const std::string& fileName) { return saveFolder() + "/" + fileName; }

bool ExternalUtils::save(const pugi::xml_node& document, const std::string& fileName) {
    std::ostringstream out;
    document.print(out, "  ", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return saveText(out.str(), fileName);
}

bool ExternalUtils::saveText(const std::string& text, const std::string& fileName) {
    if (!isPlainFileName(fileName)) {
        Tracer::show("save refused: not a plain file name:", fileName);
        return false;
    }
    std::string body;
    auto lt = text.find('<');
    if (lt != std::string::npos) body = text.substr(lt);

    const std::string folder = saveFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        Tracer::show("save failed: cannot create folder", folder, ec.message());
        return false;
    }
    const std::string target = pathOf(fileName);
    // A file that holds these very bytes already is left as it is: writing it again would
    // change nothing but cost the two disk syncs, several milliseconds in the frame that
    // saves (the menu saves the players at every build).
    bool longer = false;
    if (auto held = readCapped(target, body.size(), longer, Links::Refuse); held && !longer && *held == body)
        return true;
    std::string temp;
    int fd = createTemporary(target, temp);
    if (fd < 0) {
        Tracer::show("save failed:", fileName, errnoText());
        return false;
    }
    bool ok = writeAll(fd, body.data(), body.size());
    if (ok && ::fsync(fd) != 0) ok = false;
    std::string why = ok ? std::string() : errnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errnoText();
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        why = errnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        Tracer::show("save failed:", fileName, why);
        return false;
    }
    syncFolder(folder);
    return true;
}

std::string ExternalUtils::getData(const std::string& fileName) {
    if (!isPlainFileName(fileName)) throw qx::Error("not a plain file name: " + fileName);
    bool tooLarge = false;
    auto data = readCapped(pathOf(fileName), MAX_FILE_BYTES, tooLarge, Links::Refuse);
    if (!data) throw qx::Error("cannot read " + fileName + ": " + errnoText());
    if (tooLarge) throw qx::Error("file too large: " + fileName);
    return *data;
}

bool ExternalUtils::fileExists(const std::string& fileName, bool searchInAppDir) {
    if (!isPlainFileName(fileName)) return false;
    std::error_code ec;
    if (searchInAppDir) {
        if (appFolderValue().empty()) return false;
        return std::filesystem::exists(appFolderValue() + "/" + fileName, ec);
    }
    return std::filesystem::is_regular_file(pathOf(fileName), ec);
}

bool ExternalUtils::deleteFile(const std::string& fileName) {
    if (!isPlainFileName(fileName)) {
        Tracer::show("delete refused: not a plain file name:", fileName);
        return false;
    }
    const std::string path = pathOf(fileName);
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        Tracer::show("delete failed:", fileName, errnoText());
        return false;
    }
    return true;
}

bool ExternalUtils::parseXml(const std::string& text, pugi::xml_document& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        out.reset();
        if (error) *error = why;
        return false;
    };
    if (text.size() > MAX_FILE_BYTES) return fail("larger than " + std::to_string(MAX_FILE_BYTES) + " bytes");
    // Only the five predefined entities and character references are known to the
    // parser; a DOCTYPE is kept as a node so that it can be refused outright.
    auto flags = (pugi::parse_default | pugi::parse_doctype) & ~pugi::parse_pi;
    auto result = out.load_buffer(text.data(), text.size(), flags, pugi::encoding_utf8);
    if (!result)
        return fail(std::string(result.description()) + " at offset " + std::to_string(result.offset));
    if (hasDoctype(out)) return fail("document type declarations are not accepted");
    if (!out.document_element()) return fail("no root element");
    if (error) error->clear();
    return true;
}

bool ExternalUtils::moveAside(const std::string& fileName) {
    if (!isPlainFileName(fileName)) return false;
    const std::string from = pathOf(fileName);
    const std::string to = from + CORRUPT_SUFFIX;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Tracer::show("cannot move aside", fileName, errnoText());
        return false;
    }
    Tracer::show("moved aside as", fileName + CORRUPT_SUFFIX);
    return true;
}

ExternalUtils::ReadResult ExternalUtils::readXml(const std::string& fileName, pugi::xml_document& out) {
    out.reset();
    if (!isPlainFileName(fileName)) {
        Tracer::show("read refused: not a plain file name:", fileName);
        return ReadResult::Missing;
    }
    bool tooLarge = false;
    auto data = readCapped(pathOf(fileName), MAX_FILE_BYTES, tooLarge, Links::Refuse);
    if (!data) {
        if (errno == ENOENT) return ReadResult::Missing;
        Tracer::show("corrupt file", fileName + ":", "cannot read:", errnoText());
        moveAside(fileName);
        return ReadResult::Corrupt;
    }
    std::string why;
    if (tooLarge)
        why = "larger than " + std::to_string(MAX_FILE_BYTES) + " bytes";
    else if (parseXml(*data, out, &why))
        return ReadResult::Ok;
    out.reset();
    Tracer::show("corrupt file", fileName + ":", why);
    moveAside(fileName);
    return ReadResult::Corrupt;
}

std::string ExternalUtils::getAppID() {
    if (!appIdCache().empty()) return appIdCache();
    if (appFolderValue().empty()) return "";
    bool tooLarge = false;
    auto data = readCapped(appFolderValue() + "/application.xml", MAX_FILE_BYTES, tooLarge, Links::Follow);
    if (!data || tooLarge) return "";
    pugi::xml_document doc;
    if (!parseXml(*data, doc)) return "";
    auto root = doc.document_element();
    // The descriptor's own name space: an `id` child with the root's prefix.
    std::string rootName = root.name();
    auto colon = rootName.find(':');
    std::string idName = colon == std::string::npos ? "id" : rootName.substr(0, colon + 1) + "id";
    std::string id = root.child(idName.c_str()).text().get();
    auto first = id.find_first_not_of(" \t\r\n");
    auto last = id.find_last_not_of(" \t\r\n");
    id = first == std::string::npos ? std::string() : id.substr(first, last - first + 1);
    appIdCache() = id;
    return id;
}

void ExternalUtils::resetForTests() {
    saveFolderOverride().reset();
    appFolderValue().clear();
    appIdCache().clear();
}
