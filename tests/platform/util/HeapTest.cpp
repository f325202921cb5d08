// A large block freed goes back to the system at once, even after a larger one has been
// freed before it and on a thread of its own (a decoder's): the case in which the
// allocator, left alone, keeps the pages in that thread's pool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "platform/util/Heap.h"

namespace {

long residentAnonKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

void touchAndFree(std::size_t bytes) {
    auto* p = static_cast<char*>(std::malloc(bytes));
    ASSERT_NE(p, nullptr);
    std::memset(p, 1, bytes);
    // Keeps the stores from being dropped with the free.
    volatile char sink = p[bytes / 2];
    (void)sink;
    std::free(p);
}

}  // namespace

TEST(Heap, ALargeBlockFreedOnAWorkerLeavesTheProcess) {
#ifdef QF_SANITIZE_BUILD
    GTEST_SKIP() << "the sanitizer's allocator keeps freed blocks on purpose";
#endif
    if (residentAnonKb() < 0) GTEST_SKIP() << "no resident figures here";
    platform::Heap::keepLargeBlocksApart();
    struct Case {
        std::size_t bytes;
    };
    const Case cases[] = {{1u << 20}, {4u << 20}, {8u << 20}};
    for (const auto& c : cases) {
        long kept = 0;
        std::thread([&] {
            // A picture's worth first: the allocator's own rule would move its bound above it.
            touchAndFree(16u << 20);
            const long before = residentAnonKb();
            touchAndFree(c.bytes);
            kept = residentAnonKb() - before;
        }).join();
        EXPECT_LT(kept, long(c.bytes / 1024 / 2)) << c.bytes << " bytes freed, kB still resident";
    }
}
