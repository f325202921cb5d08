/*
 * Runs the save-file helpers against a real folder and checks what is left on disk: the bytes, the
 * kind of file, and the temporary or set-aside file beside it. The fixture gives raw access to the
 * folder, so a test can plant a file, link or pipe first and then see how saving, reading and
 * deleting treat it. Names must be plain, links are replaced or moved but not followed, and a
 * broken file ends under a .corrupt name. The save and app folders are shared state, so the order
 * of set and reset calls matters.
 */
#include "Core/ExternalUtils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Core/PlayerManager.h"
#include "TempSaveFolder.h"
#include "qx/debug/Error.h"

namespace {

// The parse result is not looked at, so callers must pass well-formed text. A pugi document cannot
// be copied; the return works by moving it or building it in place.
pugi::xml_document docOf(const std::string& text) {
    pugi::xml_document doc;
    doc.load_string(text.c_str());
    return doc;
}

}  // namespace

using ExternalUtilsTest = TempSaveFolder;

TEST_F(ExternalUtilsTest, FirstSaveCreatesTheFolderAndWritesPlainUtf8) {
    // The folder must be absent at the start, or the save below would not show that it creates it.
    ASSERT_FALSE(std::filesystem::exists(folder));
    auto doc = docOf("<data name=\"Алёна 김민지\"><VAR name=\"a\" value=\"&lt;&amp;\"/></data>");
    ASSERT_TRUE(ExternalUtils::save(doc, "players.xml"));
    std::string raw = readRaw("players.xml");
    // rfind with position 0 can match only at the very start, so this is a "begins with" test that
    // any leading byte would fail.
    EXPECT_EQ(raw.rfind("<data", 0), 0u) << "no BOM and no declaration before the root";
    EXPECT_EQ(raw.find("<?xml"), std::string::npos);
    EXPECT_NE(raw.find("Алёна 김민지"), std::string::npos);
    EXPECT_EQ(ExternalUtils::getData("players.xml"), raw);
    EXPECT_FALSE(exists("players.xml.tmp"));
}

TEST_F(ExternalUtilsTest, TextBeforeTheFirstTagIsDroppedAndALongerOldFileLeavesNoTrace) {
    // 5013 bytes, against the 10 that remain of the second text. Writing over the old file without
    // cutting it would leave 5003 old bytes behind the new ones.
    std::string longText = "<data>" + std::string(5000, 'x') + "</data>";
    ASSERT_TRUE(ExternalUtils::saveText(longText, "options"));
    // The three bytes of a UTF-8 mark and "junk " stand before the first "<"; both must go.
    ASSERT_TRUE(ExternalUtils::saveText("\xEF\xBB\xBFjunk <o v=\"1\"/>", "options"));
    EXPECT_EQ(ExternalUtils::getData("options"), "<o v=\"1\"/>");
}

// A save of the bytes the file holds already leaves the file alone (same inode: no new
// file was renamed over it); anything else on disk is replaced by the saved text.
TEST_F(ExternalUtilsTest, OnlyASaveOfTheBytesTheFileHoldsLeavesTheFileAlone) {
    // It lies beside the folder, so clearing the folder for each case does not remove the target
    // of the link case.
    writeRaw("../outside.xml", "<p/>");
    struct Case {
        const char* what;
        std::function<void()> before;  // what stands at the name before the save of "<p/>"
        bool kept;
    } cases[] = {
        {"the same bytes", [&] { writeRaw("players.xml", "<p/>"); }, true},
        {"other bytes of the same length", [&] { writeRaw("players.xml", "<q/>"); }, false},
        {"the same bytes and more", [&] { writeRaw("players.xml", "<p/><p/>"); }, false},
        {"the beginning of them", [&] { writeRaw("players.xml", "<p"); }, false},
        {"an empty file", [&] { writeRaw("players.xml", ""); }, false},
        {"nothing", [] {}, false},
        {"a link to the same bytes",
         [&] { std::filesystem::create_symlink(path("../outside.xml"), path("players.xml")); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        // The folder is made before the case runs, because creating a link does not create the
        // folder it goes into.
        std::filesystem::create_directories(folder);
        c.before();
        struct stat old {};
        // lstat describes a link itself, not its target. In the link case the old inode is
        // therefore the link's own, and it must differ after the save even though the target holds
        // the same bytes.
        const bool existed = ::lstat(path("players.xml").c_str(), &old) == 0;
        ASSERT_TRUE(ExternalUtils::saveText("<p/>", "players.xml"));
        struct stat now {};
        ASSERT_EQ(::lstat(path("players.xml").c_str(), &now), 0);
        EXPECT_TRUE(S_ISREG(now.st_mode));
        EXPECT_EQ(readRaw("players.xml"), "<p/>");
        // With nothing there before, old stays zeroed and existed is false, so the case counts as
        // not kept whatever the new inode is.
        EXPECT_EQ(existed && now.st_ino == old.st_ino, c.kept);
        EXPECT_FALSE(exists("players.xml.tmp"));
    }
    EXPECT_EQ(readRaw("../outside.xml"), "<p/>");
}

TEST_F(ExternalUtilsTest, ExistenceAndDeletion) {
    EXPECT_FALSE(ExternalUtils::fileExists("options"));
    EXPECT_TRUE(ExternalUtils::deleteFile("options")) << "deleting a missing file is no failure";
    ASSERT_TRUE(ExternalUtils::saveText("<o/>", "options"));
    EXPECT_TRUE(ExternalUtils::fileExists("options"));
    EXPECT_TRUE(ExternalUtils::deleteFile("options"));
    EXPECT_FALSE(ExternalUtils::fileExists("options"));
    // A missing file is reported by an exception, so it cannot be mistaken for a file with no
    // text.
    EXPECT_THROW(ExternalUtils::getData("options"), qx::Error);
}

TEST_F(ExternalUtilsTest, NamesThatAreNotPlainNeverReachOutsideTheFolder) {
    std::filesystem::create_directories(folder);
    writeRaw("../outside.xml", "<keep/>");  // a file beside the folder
    for (std::string name : {"../outside.xml", "a/b.xml", "..", ".", "", "/etc/passwd", "x\\y", "nul\x01"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ExternalUtils::isPlainFileName(name));
        EXPECT_FALSE(ExternalUtils::saveText("<evil/>", name));
        EXPECT_FALSE(ExternalUtils::fileExists(name));
        EXPECT_FALSE(ExternalUtils::deleteFile(name));
        EXPECT_THROW(ExternalUtils::getData(name), qx::Error);
        pugi::xml_document doc;
        // A refused name reads as Missing, not Corrupt: Corrupt would mean that the file it points
        // to had been moved aside.
        EXPECT_EQ(ExternalUtils::readXml(name, doc), ExternalUtils::ReadResult::Missing);
    }
    EXPECT_EQ(readRaw("../outside.xml"), "<keep/>");
    // A link planted where the temporary file goes is replaced, never written through.
    std::filesystem::create_symlink(path("../outside.xml"), path("save.xml.tmp"));
    EXPECT_TRUE(ExternalUtils::saveText("<mine/>", "save.xml"));
    EXPECT_EQ(readRaw("save.xml"), "<mine/>");
    EXPECT_EQ(readRaw("../outside.xml"), "<keep/>");
    // The other side of the rule: a check that refused everything would pass the loop above. A
    // name needs no extension.
    for (std::string name : {"players.xml", "aB3dE5gH9k.xml", "options"}) EXPECT_TRUE(ExternalUtils::isPlainFileName(name));
}

TEST_F(ExternalUtilsTest, ALeftoverAtTheTemporaryNameNeverStopsASave) {
    writeRaw("../outside.xml", "<keep/>");
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"a folder with content",
         [](const std::string& p) { std::filesystem::create_directories(p + "/inner"); }},
        {"an empty folder", [](const std::string& p) { std::filesystem::create_directories(p); }},
        {"a file of a killed save", [](const std::string& p) { std::ofstream(p) << "<half"; }},
        {"a link", [&](const std::string& p) { std::filesystem::create_symlink(path("../outside.xml"), p); }},
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        // This save also makes the folder again, which the plant needs, and puts an old file in
        // place for the new text to replace.
        ASSERT_TRUE(ExternalUtils::saveText("<old/>", "save.xml"));
        // The pipe is the hardest case: a plain open of a pipe for writing waits for a reader, so
        // a save that opened the leftover would hang.
        c.plant(path("save.xml.tmp"));
        // The second save meets whatever the first one left. The texts differ, so neither save can
        // pass just because the file already holds its bytes.
        for (const char* text : {"<new/>", "<newer/>"}) {
            EXPECT_TRUE(ExternalUtils::saveText(text, "save.xml"));
            EXPECT_EQ(ExternalUtils::getData("save.xml"), text);
        }
        // Nothing of ours is left beside the save and the leftover.
        int entries = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            EXPECT_TRUE(name == "save.xml" || name == "save.xml.tmp") << name;
            ++entries;
        }
        // One entry if the save cleared the leftover away, two if it worked around it; both are
        // accepted.
        EXPECT_LE(entries, 2);
        EXPECT_EQ(readRaw("../outside.xml"), "<keep/>");
    }
}

TEST_F(ExternalUtilsTest, LinksInTheSaveFolderAreNotFollowedWhenReading) {
    // Well-formed on purpose, so that the Corrupt result below can come only from the link and not
    // from the content.
    const std::string secret = "<data savedScene=\"elsewhere\"><player name=\"Someone\"/></data>";
    writeRaw("../outside.xml", secret);
    for (const char* name : {"save.xml", "players.xml"})
        std::filesystem::create_symlink(path("../outside.xml"), path(name));
    // Must come before readXml, which moves the link aside; afterwards this would throw merely
    // because the name is gone.
    EXPECT_THROW(ExternalUtils::getData("save.xml"), qx::Error);
    pugi::xml_document doc;
    EXPECT_EQ(ExternalUtils::readXml("save.xml", doc), ExternalUtils::ReadResult::Corrupt);
    EXPECT_FALSE(doc.document_element());
    // The link itself is what is moved aside.
    EXPECT_TRUE(std::filesystem::is_symlink(path("save.xml.corrupt")));

    PlayerManager::instance().resetForTests();
    PlayerManager::instance().loadPlayers();
    EXPECT_EQ(PlayerManager::instance().playersCount(), 0) << "the players file is not read through a link";
    EXPECT_EQ(readRaw("../outside.xml"), secret);
}

TEST_F(ExternalUtilsTest, AFailedWriteIsReportedAndKeepsTheOldFile) {
    // A non-empty directory in the target's place makes the rename fail.
    std::filesystem::create_directories(path("slot.xml/inner"));
    EXPECT_FALSE(ExternalUtils::saveText("<new/>", "slot.xml"));
    EXPECT_FALSE(exists("slot.xml.tmp")) << "the temporary file is removed";

    // A save folder below a regular file cannot be created.
    writeRaw("plain", "x");
    ExternalUtils::setSaveFolder(path("plain") + "/Quenfell");
    EXPECT_FALSE(ExternalUtils::saveText("<new/>", "save.xml"));
}

TEST_F(ExternalUtilsTest, HostileFilesAreMovedAsideAsCorrupt) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Expanded, b would be ten times the ten letters of a, 100 characters from one reference.
    std::string lol = "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<d>&b;</d>";
    // In the huge case the attribute value alone has MAX_FILE_BYTES characters, so the 12 bytes of
    // markup around it put the file over the limit.
    const std::vector<Case> cases = {
        {"malformed", "<data><VAR name=\"a\"></data>"},
        {"truncated", "<data diary_page=\"1\"><chapter id=\"ch1\"><scene id=\"s"},
        {"empty", ""},
        {"no root element", "<!-- nothing -->"},
        {"entity bomb with a DTD", lol},
        {"external entity", "<!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><d>&x;</d>"},
        {"huge", "<data a=\"" + std::string(ExternalUtils::MAX_FILE_BYTES, 'z') + "\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeRaw("save.xml", c.bytes);
        pugi::xml_document doc;
        EXPECT_EQ(ExternalUtils::readXml("save.xml", doc), ExternalUtils::ReadResult::Corrupt);
        EXPECT_FALSE(doc.document_element());
        EXPECT_FALSE(exists("save.xml"));
        EXPECT_TRUE(exists("save.xml.corrupt"));
        // The .corrupt file of the previous round is still there, so the move has to replace it;
        // the size shows that this round's file arrived whole.
        EXPECT_EQ(readRaw("save.xml.corrupt").size(), c.bytes.size());
    }
    pugi::xml_document doc;
    // The last round moved the file away, so the name is free again and reads as Missing.
    EXPECT_EQ(ExternalUtils::readXml("save.xml", doc), ExternalUtils::ReadResult::Missing);
    writeRaw("save.xml", "<data a=\"&amp;&#1076;\">&unknown;</data>");
    ASSERT_EQ(ExternalUtils::readXml("save.xml", doc), ExternalUtils::ReadResult::Ok);
    EXPECT_STREQ(doc.document_element().attribute("a").value(), "&д");
    EXPECT_STREQ(doc.document_element().text().get(), "&unknown;") << "unknown entities stay text";
}

TEST_F(ExternalUtilsTest, SaveDirectoryAndAppIdentifier) {
    EXPECT_EQ(ExternalUtils::getSaveDirectory(), base);
    // Drops the folder the fixture had set, so the next line sees the default one.
    ExternalUtils::resetForTests();
    EXPECT_EQ(std::filesystem::path(ExternalUtils::saveFolder()).filename(), "Quenfell");

    std::string app = base + "/app";
    std::filesystem::create_directories(app);
    ExternalUtils::setAppFolder(app);
    // The empty answer is not remembered: the same call finds the identifier once the file exists.
    EXPECT_EQ(ExternalUtils::getAppID(), "");
    // The unprefixed id comes first and must be passed over, and the blanks around the right one
    // trimmed. The stream is a temporary, closed at the end of the statement, so the file is
    // complete before it is read.
    std::ofstream(app + "/application.xml")
        << "<air:application xmlns:air=\"http://example.org/app\"><id>wrong</id><air:id> org.quenfell.game </air:id>"
           "</air:application>";
    EXPECT_EQ(ExternalUtils::getAppID(), "org.quenfell.game");
    std::filesystem::remove(app + "/application.xml");
    EXPECT_EQ(ExternalUtils::getAppID(), "org.quenfell.game") << "kept after the first read";
    EXPECT_TRUE(ExternalUtils::fileExists("app", false) == false);
    ExternalUtils::setAppFolder(base);
    // With true the name is looked up below the app folder, which is now base, so "app" is the
    // folder made above.
    EXPECT_TRUE(ExternalUtils::fileExists("app", true));
}
