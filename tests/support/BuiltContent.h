#pragma once
// The demo content of the build tree, loaded at once for tests that need the real art.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/anim/Library.h"
#include "platform/assets/AssetStore.h"

namespace qftest {

// The interface library; null (and a failed expectation) when it cannot be read.
inline std::shared_ptr<platform::anim::Library> interfaceLibrary() {
    std::string error;
    auto library = platform::anim::Library::loadNow(std::string(QF_BUILD_DIR) + "/assets_external/ui_ingame.zip", 1, error);
    EXPECT_TRUE(library) << error;
    return library;
}

// A store holding one folder of the application folder ("config", "particles"), loaded;
// null when the load did not finish.
inline std::shared_ptr<platform::AssetStore> loadedAppFolder(const std::string& folder) {
    auto store = std::make_shared<platform::AssetStore>();
    store->enqueue(std::string(QF_BUILD_DIR) + "/app/" + folder);
    store->loadQueue([](double) {});
    if (!store->pumpUntilIdle()) {
        ADD_FAILURE() << "the application folder " << folder << " did not load";
        return nullptr;
    }
    return store;
}

}  // namespace qftest
