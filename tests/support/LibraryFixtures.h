#pragma once
// Paths of the library fixtures that qf-libgen writes at build time from
// tests/fixtures/libraries/<name>.json.
#include <string>

#include "support/TestPaths.h"

namespace qftest {

inline std::string libraryFixture(const std::string& name) {
    return binaryDir() + "/fixtures/libraries/" + name + ".zip";
}

}  // namespace qftest
