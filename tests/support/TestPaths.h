#pragma once
#include <string>

namespace qftest {

inline std::string sourceDir() { return QF_TEST_SOURCE_DIR; }
inline std::string binaryDir() { return QF_TEST_BINARY_DIR; }
inline std::string quenfellExe() { return QF_QUENFELL_EXE; }

}  // namespace qftest
