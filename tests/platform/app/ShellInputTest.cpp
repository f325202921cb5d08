/*
 * Turns script text into input events keyed by frame number, and command lines into an options
 * struct or a message with an exit code. Both parsers report failure through an empty result and a
 * text, so the tests look at the result first and then at the fields or the exact wording. The
 * file test works in its own folder under the binary directory, and the save folder test changes
 * environment variables of the whole process, which it has to put back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/app/AppOptions.h"
#include "platform/app/InputScript.h"
#include "support/TestPaths.h"

using platform::AppOptions;
using platform::InputEvent;
using platform::InputScript;

TEST(InputScript, ReadsTimedTouchesAndKeys) {
    std::string error;
    auto s = InputScript::parse("# start\n"
                                "at 120 tap 683 384\n"
                                "at 130 down 10 10 1\n"
                                "at 131 move 20.5 10 1   # drag\n"
                                "at 132 up 20 10 1\n"
                                "at 140 key s\n"
                                "at 150 quit\n",
                                error);
    ASSERT_TRUE(s) << error;
    // A tap is spread over two frames: the press comes at 120 and the release at 121, at the same
    // point.
    ASSERT_EQ(s->eventsAt(120).size(), 1u);
    EXPECT_EQ(s->eventsAt(120)[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(s->eventsAt(121)[0].type, InputEvent::Type::PointerUp);
    EXPECT_FLOAT_EQ(s->eventsAt(121)[0].x, 683);
    EXPECT_EQ(s->eventsAt(131)[0].type, InputEvent::Type::PointerMove);
    EXPECT_FLOAT_EQ(s->eventsAt(131)[0].x, 20.5f);
    EXPECT_EQ(s->eventsAt(131)[0].finger, 1);
    // A key command also takes two frames, down at 140 and up at 141, and its name is brought to
    // canonical form, so "s" arrives as "S".
    EXPECT_EQ(s->eventsAt(140)[0].key, "S");
    EXPECT_EQ(s->eventsAt(141)[0].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(s->eventsAt(150)[0].type, InputEvent::Type::Quit);
    EXPECT_TRUE(s->eventsAt(1).empty());
    EXPECT_EQ(s->lastFrame(), 150);
}

TEST(InputScript, TypedTextArrivesWholeInItsFrame) {
    std::string error;
    auto s = InputScript::parse("at 4 text \"Ёлка #1\"  # a name\n"
                                "at 4 text \"say \\\"hi\\\"\\t\\\\\\u{D55C}\"\n",
                                error);
    ASSERT_TRUE(s) << error;
    const auto& at4 = s->eventsAt(4);
    // Two commands for one frame are both kept, in script order.
    ASSERT_EQ(at4.size(), 2u);
    EXPECT_EQ(at4[0].type, platform::InputEvent::Type::Text);
    EXPECT_EQ(at4[0].text, "Ёлка #1");
    // U+D55C arrives as its three UTF-8 bytes, ED 95 9C.
    EXPECT_EQ(at4[1].text, "say \"hi\"\t\\\xED\x95\x9C");
    EXPECT_TRUE(s->eventsAt(5).empty());
}

TEST(InputScript, BadLinesAreReportedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"at x tap 1 2", "line 1: expected 'at FRAME COMMAND ...'"},
        {"\nat 1 tap 1", "line 2: tap needs X Y [FINGER]"},
        {"at 1 key flurb", "line 1: unknown key 'flurb'"},
        {"at 1 jump", "line 1: unknown command 'jump'"},
        {"at 1 down 1 2 12", "line 1: finger must be 0 to 9"},
        {"at 1 tap nan 2", "line 1: tap needs X Y [FINGER]"},
        {"at 1 move 1 -inf", "line 1: move needs X Y [FINGER]"},
        {"at 9223372036854775807 key s", "line 1: expected 'at FRAME COMMAND ...'"},
        {"at 1 text ANNA", "line 1: text needs a quoted text"},
        {"at 1 text \"ANNA", "line 1: text has no closing quote"},
        {"at 1 text \"A\" B", "line 1: nothing may follow the text"},
        {"at 1 text \"\"", "line 1: text is empty"},
        {"at 1 text \"\\q\"", "line 1: unknown escape \\q in text"},
        {"at 1 text \"\\u{D800}\"", "line 1: bad \\u{HEX} in text"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    // Key names match without regard to case, and short forms and characters fold into one name.
    EXPECT_EQ(platform::canonicalKeyName("ESC"), "Escape");
    EXPECT_EQ(platform::canonicalKeyName("`"), "Backquote");
    EXPECT_EQ(platform::canonicalKeyName("f12"), "F12");
}

TEST(InputScript, LoadsARegularFileWithinItsSizeCapOnly) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(qftest::binaryDir()) / "input_script_load";
    // Leftovers of a run that broke off would otherwise mix with the files made here.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "ok.txt") << "at 3 key s\n";
    // Sparse: as large as it claims without taking the disk.
    std::ofstream(dir / "huge.txt") << "at 1 key s\n";
    // The temporary stream closed at the end of its statement, so the text is written before the
    // file grows to one byte over the cap. Its first line is a valid command, which leaves the
    // size as the reason for refusal.
    fs::resize_file(dir / "huge.txt", std::uintmax_t(InputScript::MAX_FILE_BYTES) + 1);
    std::string error;
    auto ok = InputScript::load((dir / "ok.txt").string(), error);
    ASSERT_TRUE(ok) << error;
    EXPECT_FALSE(ok->eventsAt(3).empty());
    EXPECT_FALSE(InputScript::load((dir / "huge.txt").string(), error));
    EXPECT_EQ(error, (dir / "huge.txt").string() + " is larger than 16 MB");
    // The message must replace the one left by the oversized file, since the same string is passed
    // again.
    EXPECT_FALSE(InputScript::load(dir.string(), error));
    EXPECT_EQ(error, dir.string() + " is not a regular file");
    fs::remove_all(dir);
}

TEST(AppOptions, ParsesEveryOptionAndKeepsDefaults) {
    AppOptions defaults;
    defaults.appDir = "app";
    defaults.assetsDir = "assets";
    const char* argv[] = {"quenfell", "--assets", "/a", "--save-dir", "/s", "--lang", "de", "--window", "800x600",
                          "--headless", "--frames", "5", "--fixed-dt", "16.5", "--screenshot", "one.png",
                          "--screenshot", "two@png@3", "--input", "in.txt", "--log", "l.txt", "--fullscreen", "--seed", "12"};
    auto r = AppOptions::parse(int(std::size(argv)), argv, defaults);
    ASSERT_TRUE(r.options) << r.message;
    const auto& o = *r.options;
    EXPECT_EQ(o.appDir, "app");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.saveDir, "/s");
    EXPECT_EQ(o.lang, "de");
    EXPECT_EQ(o.windowWidth, 800);
    EXPECT_EQ(o.windowHeight, 600);
    EXPECT_TRUE(o.headless && o.fullscreen);
    EXPECT_EQ(o.frames, 5);
    EXPECT_DOUBLE_EQ(o.fixedDtMs, 16.5);
    ASSERT_EQ(o.screenshots.size(), 2u);
    // The frame number follows the last @, so "two@png@3" gives the file "two@png" and frame 3.
    // Without an @ the frame stays -1.
    EXPECT_EQ(o.screenshots[0].file, "one.png");
    EXPECT_EQ(o.screenshots[0].frame, -1);
    EXPECT_EQ(o.screenshots[1].file, "two@png");
    EXPECT_EQ(o.screenshots[1].frame, 3);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.seed, 12u);
    // The raw arguments are kept whole, program name included.
    EXPECT_EQ(o.arguments.size(), std::size(argv));
}

TEST(AppOptions, RejectsBadValues) {
    // Each list starts with a program name, which is not parsed as an option. Some values are well
    // formed but still refused: 10x10 as a window size, 0 as a frame count, and "@4", which has a
    // frame but no file name.
    for (std::vector<const char*> argv : std::vector<std::vector<const char*>>{
             {"q", "--frames"}, {"q", "--frames", "0"}, {"q", "--window", "axb"}, {"q", "--window", "10x10"},
             {"q", "--fixed-dt", "fast"}, {"q", "--screenshot", "@4"}, {"q", "--lang", ""}, {"q", "-x"},
             {"q", "--seed", "-1"}, {"q", "--seed", "x"}}) {
        auto r = AppOptions::parse(int(argv.size()), argv.data(), {});
        EXPECT_FALSE(r.options) << argv.back();
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.message.find("see --help"), std::string::npos);
    }
    const char* extra[] = {"q", "--demo"};
    // The first word of an extra entry is the option's name and the rest its help text. A match is
    // stored without the dashes.
    auto withExtra = AppOptions::parse(2, extra, {}, {"demo show the demo"});
    ASSERT_TRUE(withExtra.options);
    EXPECT_EQ(withExtra.options->extraOptions, std::vector<std::string>{"demo"});
    EXPECT_NE(AppOptions::helpText({"demo show the demo"}).find("--demo"), std::string::npos);
    EXPECT_NE(AppOptions::helpText({"demo show the demo"}).find("show the demo"), std::string::npos);
    const char* help[] = {"q", "--help"};
    auto r = AppOptions::parse(2, help, {});
    // Help also yields no options; only exit code 0 tells it apart from a bad command line, which
    // gives 2.
    EXPECT_FALSE(r.options);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.message.find("--fixed-dt"), std::string::npos);
}

TEST(AppOptions, SaveFolderFollowsXdgDataHome) {
    const char* old = getenv("XDG_DATA_HOME");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(AppOptions::defaultSaveDir(), "/tmp/xdg/Quenfell");
    unsetenv("XDG_DATA_HOME");
    // The fallback path is built from HOME, so one is supplied where the environment has none.
    setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
    EXPECT_EQ(AppOptions::defaultSaveDir(), std::string(getenv("HOME")) + "/.local/share/Quenfell");
    // If the variable was absent at the start, the unset above has already restored that state.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}
