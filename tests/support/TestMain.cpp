// Test main of every test program: headless drivers, a bounded software
// rasteriser, and GL libraries pinned so sanitizer reports stay readable.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LP_NUM_THREADS", "2", 0);
    // SDL_Quit unloads Mesa; keep it mapped so leak reports can name its frames.
    for (const char* lib : {"libEGL.so.1", "libGL.so.1", "libGLX.so.0", "libepoxy.so.0",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_LAZY | RTLD_NODELETE | RTLD_GLOBAL);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
