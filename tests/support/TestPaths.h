#pragma once
#include <string>

namespace qftest {

inline std::string sourceDir() { return QF_TEST_SOURCE_DIR; }
inline std::string binaryDir() { return QF_TEST_BINARY_DIR; }
inline std::string quenfellExe() { return QF_QUENFELL_EXE; }

// A scripted headless run draws its frames into a small window, which is several times
// faster on the software rasteriser; screenshots still hold the whole stage at its
// logical size, and input stays in stage units.
inline std::string playthroughArgs(const std::string& args) {
    if (args.find("--input") == std::string::npos || args.find("--window") != std::string::npos) return args;
    return "--window 320x180 " + args;
}

}  // namespace qftest
