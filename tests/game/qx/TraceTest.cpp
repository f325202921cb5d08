/*
 * Collects, through a log sink, the lines that trace, assert and Tracer calls send to the platform
 * log, and compares them with exact expected text. Debug and Tracer keep their state in statics,
 * so the fixture resets both before a test and Debug again after it. The tests set Debug's public
 * statics directly, then look both at the captured lines and at those the Debug instance keeps
 * with their colours.
 */
#include <gtest/gtest.h>

#include "Tracer.h"
#include "platform/util/Log.h"
#include "qx/debug/Debug.h"
#include "qx/debug/Trace.h"

using qx::debug::_assert;
using qx::debug::_trace;
using qx::debug::_traceExtended;
using qx::debug::Debug;

namespace {

// Captures what reaches the trace output.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::resetForTests();
        Tracer::resetForTests();
        platform::Log::setStderr(false);
        // The sink captures this, so it has to be removed by its id in TearDown before the fixture
        // dies. The view is copied into a string of its own.
        sink_ = platform::Log::addSink([this](std::string_view l) { output.emplace_back(l); });
    }
    void TearDown() override {
        platform::Log::removeSink(sink_);
        platform::Log::setStderr(true);
        Debug::resetForTests();
    }
    std::vector<std::string> output;
    std::size_t sink_ = 0;
    // Only the address matters: it serves as the non-null stage argument of Debug::initialize.
    int stage_ = 0;
};

}  // namespace

TEST_F(TraceTest, TraceLinesCarryThePrefixAndOneShiftPerLevel) {
    ASSERT_TRUE(Debug::initialize(&stage_, false));
    _trace("REGISTERING FONTS", 1.5);
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = 2;
    // Level 2 puts two shifts of two spaces and a dot between the prefix and the text; level 0
    // above puts none.
    _trace("deep", true);
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_SHOW_MAX = 1;
    // Level 2 now lies above the maximum of 1, so this line reaches neither the sink nor lines():
    // both counts below stay at 2.
    _trace("hidden");
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_SHOW_MAX = 999;
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = 0;
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0], ".[QX] REGISTERING FONTS 1.5");
    EXPECT_EQ(output[1], ".[QX]  .  . deep true");
    ASSERT_EQ(Debug::instance()->lines().size(), 2u);
    EXPECT_NE(Debug::instance()->windowText().find("1 .[QX] REGISTERING FONTS 1.5"), std::string::npos);
    EXPECT_NE(Debug::instance()->windowText().find("2 .[QX]  .  . deep true"), std::string::npos);
}

TEST_F(TraceTest, TraceExtendedRestoresColourAndLevel) {
    Debug::initialize(&stage_, false);
    Debug::CONSOLE_TRACE_COLOR = 0x00FF00;
    Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT = 1;
    // The level passed here wins over the current level 1, hence two shifts in the output. Colour
    // and level apply to this one line and are back at their old values afterwards.
    _traceExtended(0xFF0000, 2, "red", "line");
    EXPECT_EQ(Debug::CONSOLE_TRACE_COLOR, 0x00FF00u);
    EXPECT_EQ(Debug::CONSOLE_TRACE_PRIORITY_LEVEL_CURRENT, 1);
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], ".[QX]  .  . red line");
    EXPECT_EQ(Debug::instance()->lines().back().color, 0xFF0000u);
}

TEST_F(TraceTest, FailedAssertLogsEverythingInRedButThrowsTheFirstArgument) {
    Debug::initialize(&stage_, false);
    try {
        // The log line joins all arguments with spaces, while the exception carries the first one
        // alone.
        _assert(false, "Iterator", 5, "is out of bounds. Min 0, max", 3);
        FAIL() << "no throw";
    } catch (const qx::Error& e) {
        EXPECT_STREQ(e.what(), "Iterator");
    }
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], ".[QX] [ASSERT FAIL] Iterator 5 is out of bounds. Min 0, max 3");
    EXPECT_EQ(Debug::instance()->lines().back().color, 16711680u);

    try {
        _assert(false);
        FAIL() << "no throw";
    } catch (const qx::Error& e) {
        EXPECT_STREQ(e.what(), "[ASSERT FAIL] SOME SHIT HAPPENED!");
    }
    EXPECT_NO_THROW(_assert(true, "fine"));
}

TEST_F(TraceTest, NothingIsWrittenWhileDebugIsOff) {
    Debug::DEBUG = false;
    EXPECT_FALSE(Debug::initialize(&stage_, false));
    // With DEBUG off, initialize returns false instead of throwing, and a failed assert neither
    // logs nor throws.
    _trace("x");
    EXPECT_NO_THROW(_assert(false, "ignored"));
    Debug::DEBUG = true;
    EXPECT_TRUE(output.empty());
}

TEST_F(TraceTest, LinesBeforeInitializeAreKeptAndASecondInitializeFails) {
    _trace("early");
    ASSERT_TRUE(Debug::initialize(&stage_, false));
    ASSERT_EQ(Debug::instance()->lines().size(), 1u);
    EXPECT_EQ(Debug::instance()->lines()[0].text, ".[QX] early");
    try {
        Debug::initialize(&stage_, false);
        FAIL() << "no throw";
    } catch (const qx::Error& e) {
        EXPECT_STREQ(e.what(), "DO NOT instantiate. USE: Debug.initialize()");
    }
    EXPECT_THROW(Debug::initialize(nullptr, false), qx::Error);
}

TEST_F(TraceTest, TracerNumbersItsLinesFromZeroAndBuffersThem) {
    Tracer::show();
    Tracer::show("saved", 3, "items");
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[0], "0  ");
    // A line is the counter, two spaces, then the arguments with a space after each, so the
    // trailing space belongs to the format. The buffer holds the same lines, each ended by a
    // newline.
    EXPECT_EQ(output[1], "1  saved 3 items ");
    EXPECT_EQ(Tracer::buffer(), "0  \n1  saved 3 items \n");
    EXPECT_EQ(Tracer::counter(), 2u);
    try {
        Tracer t;
        FAIL() << "Tracer is static";
    } catch (const qx::Error& e) {
        EXPECT_STREQ(e.what(), "USAGE: Tracer.setstage()");
    }
}
