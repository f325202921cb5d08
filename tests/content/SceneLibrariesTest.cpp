// Every object the game script places in a scene is a display object of that scene's
// library: a scene's "mc_graphics", or, for a subscene, the symbol named after it in
// its parent scene's library.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "platform/anim/Library.h"
#include "platform/anim/LibraryContent.h"

namespace {

// Layer names of each movie symbol of a built library, read through the library reader.
std::map<std::string, std::set<std::string>> movieLayers(const std::string& library) {
    std::map<std::string, std::set<std::string>> out;
    platform::anim::LibraryContent content;
    std::string error;
    const std::string path = std::string(QF_BUILD_DIR) + "/assets_external/" + library + ".zip";
    EXPECT_TRUE(platform::anim::loadLibraryContentFromFile(path, 1, content, error)) << error;
    const auto data = content.data;
    auto lib = platform::anim::Library::fromContent(std::move(content), library);
    for (const auto& m : data.movies) {
        EXPECT_TRUE(lib->isMovieSymbol(m.id)) << library << ": " << m.id;
        for (const auto& l : m.layers) out[m.id].insert(l.name);
    }
    return out;
}

}  // namespace

TEST(SceneLibraries, EveryPlacedObjectOfTheScriptIsInItsScenesLibrary) {
    pugi::xml_document script;
    const std::string path = std::string(QF_BUILD_DIR) + "/app/config/Config.xml";
    ASSERT_TRUE(script.load_file(path.c_str())) << path;
    std::map<std::string, std::map<std::string, std::set<std::string>>> libraries;
    int checked = 0;
    for (auto chapter : script.child("xml").children("chapter")) {
        std::string parent;
        for (auto scene : chapter.children("scene")) {
            const std::string id = scene.attribute("id").value();
            const bool subscene = std::string(scene.attribute("type").value()) == "subscene";
            if (!subscene) parent = id;
            SCOPED_TRACE(id);
            ASSERT_FALSE(parent.empty()) << "a subscene before any scene";
            if (!libraries.count(parent)) libraries[parent] = movieLayers(parent);
            const auto& movies = libraries[parent];
            const std::string symbol = subscene ? id : "mc_graphics";
            ASSERT_TRUE(movies.count(symbol)) << parent << " has no symbol " << symbol;
            for (auto item : scene.children("item")) {
                const std::string type = item.attribute("type").value();
                // An item made straight into the inventory has no place in the scene.
                if (type == "inventory_item") continue;
                const std::string name = *item.attribute("instance").value() ? item.attribute("instance").value()
                                                                              : item.attribute("id").value();
                EXPECT_TRUE(movies.at(symbol).count(name)) << type << " \"" << name << "\" is not in " << parent << ":" << symbol;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20);
}
