#pragma once
// Paths of the library fixtures that qf-libgen writes at build time from
// tests/fixtures/libraries/<name>.json.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Library.h"
#include "support/TestPaths.h"

namespace qftest {

inline std::string libraryFixture(const std::string& name) {
    return binaryDir() + "/fixtures/libraries/" + name + ".zip";
}

// The fixture loaded at scale 1; null (and a failed expectation naming the error) when it
// cannot be read.
inline std::shared_ptr<platform::anim::Library> loadLibraryFixture(const std::string& name) {
    std::string error;
    auto library = platform::anim::Library::loadNow(libraryFixture(name), 1, error);
    EXPECT_TRUE(library) << error;
    return library;
}

}  // namespace qftest
