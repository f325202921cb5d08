// A requested trim runs once, a fixed number of frames after the last request, and
// never in the frame that asked for it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/util/Heap.h"
#include "platform/util/TrimSchedule.h"

namespace {

struct Case {
    const char* name;
    int framesLater;
    std::multiset<int> requestsAt;  // frames during which a trim is asked for, once per entry
    std::vector<int> trimsAt;  // frames at whose end it runs
};

TEST(TrimSchedule, RunsOnceTheGivenFramesAfterTheLastRequest) {
    const std::vector<Case> cases{
        {"nothing asked", 3, {}, {}},
        {"one request", 3, {2}, {4}},
        {"two in one frame join", 3, {2, 2}, {4}},
        {"a later request waits again", 3, {2, 3}, {5}},
        {"requests apart trim twice", 2, {0, 5}, {1, 6}},
        {"the frame after, at the least", 1, {4}, {4}},
        {"zero frames counts as one", 0, {4}, {4}},
    };
    for (const auto& c : cases) {
        platform::TrimSchedule s(c.framesLater);
        std::vector<int> trims;
        for (int frame = 0; frame < 12; ++frame) {
            for (std::size_t n = c.requestsAt.count(frame); n > 0; --n) {
                s.request();
                EXPECT_TRUE(s.pending()) << c.name;
            }
            if (s.frameEnded()) trims.push_back(frame);
        }
        EXPECT_EQ(trims, c.trimsAt) << c.name;
        EXPECT_FALSE(s.pending()) << c.name;
    }
}

TEST(TrimSchedule, TheHeapTrimsOnlyWhenItsRequestIsDue) {
    while (platform::Heap::trimPending()) platform::Heap::frameEnded();
    EXPECT_FALSE(platform::Heap::frameEnded());
    platform::Heap::trimSoon();
    for (int i = 1; i < platform::Heap::TRIM_FRAMES_LATER; ++i) {
        EXPECT_FALSE(platform::Heap::frameEnded()) << "frame " << i;
        EXPECT_TRUE(platform::Heap::trimPending());
    }
    EXPECT_TRUE(platform::Heap::frameEnded());
    EXPECT_FALSE(platform::Heap::trimPending());
    EXPECT_FALSE(platform::Heap::frameEnded());
}

}  // namespace
