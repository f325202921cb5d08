#pragma once
// A directory of one test's own, under the test build folder, removed when the
// object goes: runs of a test side by side or repeated in one process never meet
// each other's output.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "support/TestPaths.h"

namespace qftest {

class TempDir {
public:
    explicit TempDir(const std::string& tag) {
        std::string pattern = binaryDir() + "/" + tag + "-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create " + pattern);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace qftest
