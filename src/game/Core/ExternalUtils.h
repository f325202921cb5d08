#pragma once
// Whole-file storage of everything the game writes: the players' save files, the
// players file and the options file, all in the one save folder "Quenfell".
//
// A save costs a player hours, so writes are atomic (a temporary file beside the
// target, flushed to disk and renamed over it) and files read back from the folder
// are treated as outside input: names must be plain, XML is size-capped and read
// without DTDs, and a file that does not parse is moved aside as name + ".corrupt".
#include <cstddef>
#include <optional>
#include <string>

#include <pugixml.hpp>

class ExternalUtils {
public:
    // Files larger than this are refused as corrupt rather than parsed.
    static constexpr std::size_t MAX_FILE_BYTES = 4u * 1024u * 1024u;
    static inline const std::string FOLDER_NAME = "Quenfell";
    static inline const std::string CORRUPT_SUFFIX = ".corrupt";
    static inline const std::string TEMP_SUFFIX = ".tmp";

    // The folder that holds the files; by default the platform's save directory
    // plus "Quenfell". The shell's --save-dir replaces it as a whole.
    static void setSaveFolder(const std::string& folder);
    static std::string saveFolder();
    // The folder the save folder lives in.
    static std::string getSaveDirectory();
    // The application's installation folder, for fileExists(name, true) and the
    // package descriptor.
    static void setAppFolder(const std::string& folder);

    // A plain file name inside the save folder: not empty, no path separators, no
    // ".." or ".", no control characters. Every operation refuses any other name.
    static bool isPlainFileName(const std::string& fileName);

    // Writes the document's text (everything from its first "<", UTF-8, no byte-order
    // mark, no declaration) atomically. False, with a log line, when it fails; the
    // previous file is then untouched.
    static bool save(const pugi::xml_node& document, const std::string& fileName);
    static bool saveText(const std::string& text, const std::string& fileName);

    // The whole file; throws qx::Error when it is missing, unreadable, above the size
    // cap or the name is not plain (callers test fileExists first).
    static std::string getData(const std::string& fileName);
    static bool fileExists(const std::string& fileName, bool searchInAppDir = false);
    // Deletes the file when it exists. False (logged) only when it exists and
    // cannot be deleted, or the name is not plain.
    static bool deleteFile(const std::string& fileName);

    enum class ReadResult { Ok, Missing, Corrupt };
    // Reads and parses a file of the save folder. A file that cannot be parsed, has
    // no root element or exceeds the size cap is moved aside and gives Corrupt.
    static ReadResult readXml(const std::string& fileName, pugi::xml_document& out);
    // Parses text as the save folder's files are parsed (no DTD, no entities, size
    // cap). Fills `error` with the reason on failure.
    static bool parseXml(const std::string& text, pugi::xml_document& out, std::string* error = nullptr);
    // Renames the file to name + ".corrupt", replacing an older one; logged.
    static bool moveAside(const std::string& fileName);

    // The `id` element of the package descriptor "application.xml" in the
    // application folder; "" when there is none. Kept after the first non-empty read.
    static std::string getAppID();

    // Forgets the folders and the cached id (tests).
    static void resetForTests();

    ExternalUtils() = delete;

private:
    static std::string pathOf(const std::string& fileName);
};
