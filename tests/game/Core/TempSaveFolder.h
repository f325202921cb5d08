/*
 * Each test gets a unique directory under the system's temporary path, and ExternalUtils is reset
 * and then pointed at a Quenfell folder inside it. Raw reads and writes go straight to that
 * folder, past ExternalUtils.
 */
#pragma once
// A fresh save folder for one test, removed afterwards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "Core/ExternalUtils.h"

class TempSaveFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "qf-save-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern holds the real name only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        base = pattern;
        folder = base + "/Quenfell";
        ExternalUtils::resetForTests();
        ExternalUtils::setSaveFolder(folder);
    }
    void TearDown() override {
        ExternalUtils::resetForTests();
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }

    std::string path(const std::string& name) const { return folder + "/" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }
    void writeRaw(const std::string& name, const std::string& bytes) const {
        // SetUp creates only base, so the folder may still be missing here.
        std::filesystem::create_directories(folder);
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string readRaw(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string base;
    std::string folder;
};
