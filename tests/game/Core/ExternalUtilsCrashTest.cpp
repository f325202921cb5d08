// A child process saves over and over and is killed at a random moment, a few
// hundred times: whatever survives must parse and be one of the two saves whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "Core/ExternalUtils.h"
#include "TempSaveFolder.h"

namespace {

// A save-like document of some hundred kilobytes, so that a kill often lands
// while the bytes are being written.
std::string bigSave(char mark) {
    std::string text = "<data savedScene=\"sc_";
    text += mark;
    text += "\"><chapter id=\"ch1\">";
    for (int i = 0; i < 3000; ++i)
        text += "<i id=\"item" + std::to_string(i) + "\" x=\"" + std::to_string(i * 3) + "\" f=\"1\" mark=\"" + mark +
                "\"/>";
    text += "</chapter></data>";
    return text;
}

}  // namespace

using ExternalUtilsCrashTest = TempSaveFolder;

TEST_F(ExternalUtilsCrashTest, KilledWhileSavingLeavesTheOldOrTheNewSave) {
    const std::string a = bigSave('A');
    const std::string b = bigSave('B');
    ASSERT_TRUE(ExternalUtils::saveText(a, "save.xml"));

    // Kills are spread over a few saves however slow the disk is at the moment.
    auto timed = std::chrono::steady_clock::now();
    ASSERT_TRUE(ExternalUtils::saveText(b, "save.xml"));
    ASSERT_TRUE(ExternalUtils::saveText(a, "save.xml"));
    const auto pairUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - timed);
    std::mt19937 rng(20261227u);
    std::uniform_int_distribution<int> delayUs(0, std::max(6000, int(3 * pairUs.count())));
    const int runs = 300;
    int sawA = 0, sawB = 0, killedMidWrite = 0;
    auto started = std::chrono::steady_clock::now();
    for (int run = 0; run < runs; ++run) {
        // The child first writes the save that is not on disk, so that a kill
        // during that first write and one after it leave different files.
        const bool onDiskA = ExternalUtils::getData("save.xml") == a;
        const std::string& first = onDiskA ? b : a;
        const std::string& second = onDiskA ? a : b;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                ExternalUtils::saveText(first, "save.xml");
                ExternalUtils::saveText(second, "save.xml");
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        if (exists("save.xml.tmp")) ++killedMidWrite;
        pugi::xml_document doc;
        ASSERT_EQ(ExternalUtils::readXml("save.xml", doc), ExternalUtils::ReadResult::Ok) << "run " << run;
        std::string text = ExternalUtils::getData("save.xml");
        if (text == a)
            ++sawA;
        else if (text == b)
            ++sawB;
        else
            FAIL() << "run " << run << ": the file is neither save (" << text.size() << " bytes)";
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // Evidence that the kills landed inside saves, not only between them.
    EXPECT_GT(killedMidWrite, runs / 10);
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
    RecordProperty("seconds", std::to_string(seconds));
    RecordProperty("killedMidWrite", killedMidWrite);
    // A temporary file left by the last kill does not stop the next save.
    ASSERT_TRUE(ExternalUtils::saveText("<data/>", "save.xml"));
    EXPECT_EQ(ExternalUtils::getData("save.xml"), "<data/>");
    EXPECT_FALSE(exists("save.xml.tmp"));
}
