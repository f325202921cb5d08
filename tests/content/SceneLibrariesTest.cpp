// Every object the game script places in a scene is a display object of that scene's
// library: a scene's "mc_graphics", or, for a subscene, the symbol named after it in
// its parent scene's library.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/anim/Library.h"
#include "platform/anim/LibraryContent.h"
#include "platform/anim/Movie.h"

namespace {

// Layer names of each movie symbol of a built library, read through the library reader.
std::map<std::string, std::set<std::string>> movieLayers(const std::string& library) {
    // The load check is non-fatal because gtest's ASSERT macros need a function that returns void.
    // A library that fails to load therefore records a failure here, and the caller goes on with
    // whatever was read.
    std::map<std::string, std::set<std::string>> out;
    platform::anim::LibraryContent content;
    std::string error;
    const std::string path = std::string(QF_BUILD_DIR) + "/assets_external/" + library + ".zip";
    EXPECT_TRUE(platform::anim::loadLibraryContentFromFile(path, 1, content, error)) << error;
    // The movie list is copied before the content is moved into the library: after the move,
    // `content` may no longer hold it, and the loop below needs both the list and the library.
    const auto data = content.data;
    auto lib = platform::anim::Library::fromContent(std::move(content), library);
    for (const auto& m : data.movies) {
        EXPECT_TRUE(lib->isMovieSymbol(m.id)) << library << ": " << m.id;
        // An entry comes into being with its first layer, so a movie without layers is missing
        // from the result and looks to the caller like an absent symbol.
        for (const auto& l : m.layers) out[m.id].insert(l.name);
    }
    return out;
}

}  // namespace

TEST(SceneLibraries, EveryPlacedObjectOfTheScriptIsInItsScenesLibrary) {
    pugi::xml_document script;
    const std::string path = std::string(QF_BUILD_DIR) + "/app/config/Config.xml";
    ASSERT_TRUE(script.load_file(path.c_str())) << path;
    // Cache by library name: a scene and its subscenes share one archive, which is then opened
    // once.
    std::map<std::string, std::map<std::string, std::set<std::string>>> libraries;
    int checked = 0;
    for (auto chapter : script.child("xml").children("chapter")) {
        // Declared inside the chapter loop, so a parent never carries over from the chapter
        // before.
        std::string parent;
        for (auto scene : chapter.children("scene")) {
            const std::string id = scene.attribute("id").value();
            const bool subscene = std::string(scene.attribute("type").value()) == "subscene";
            // A subscene belongs to the nearest ordinary scene above it, which makes document
            // order matter. With scenes A, B (subscene), C (subscene), D, both B and C are looked
            // up in A's library.
            if (!subscene) parent = id;
            SCOPED_TRACE(id);
            ASSERT_FALSE(parent.empty()) << "a subscene before any scene";
            if (!libraries.count(parent)) libraries[parent] = movieLayers(parent);
            const auto& movies = libraries[parent];
            const std::string symbol = subscene ? id : "mc_graphics";
            // Fatal on purpose: `movies.at(symbol)` in the item loop would throw if the symbol
            // were missing.
            ASSERT_TRUE(movies.count(symbol)) << parent << " has no symbol " << symbol;
            for (auto item : scene.children("item")) {
                const std::string type = item.attribute("type").value();
                // An item made straight into the inventory has no place in the scene.
                if (type == "inventory_item") continue;
                // pugixml gives an empty string for a missing attribute, so testing the first
                // character covers both a missing and an empty `instance`; the id then serves as
                // the name.
                const std::string name = *item.attribute("instance").value() ? item.attribute("instance").value()
                                                                              : item.attribute("id").value();
                EXPECT_TRUE(movies.at(symbol).count(name)) << type << " \"" << name << "\" is not in " << parent << ":" << symbol;
                ++checked;
            }
        }
    }
    // Guards against passing on nothing: a script that loads but yields no items would otherwise
    // satisfy the loops.
    EXPECT_GT(checked, 20);
}

namespace {

std::shared_ptr<platform::anim::Library> builtLibrary(const std::string& name) {
    platform::anim::LibraryContent content;
    std::string error;
    const std::string path = std::string(QF_BUILD_DIR) + "/assets_external/" + name + ".zip";
    EXPECT_TRUE(platform::anim::loadLibraryContentFromFile(path, 1, content, error)) << error;
    return platform::anim::Library::fromContent(std::move(content), name);
}

// Depth-first search: a child's whole subtree is searched before its next sibling, and the first
// match wins. The starting container's own name is not compared; null means no match.
std::shared_ptr<platform::DisplayObject> findNamed(const platform::DisplayObjectContainer& in, const std::string& name) {
    for (const auto& c : in.children()) {
        if (c->name() == name) return c;
        if (const auto* sub = c->asContainer())
            if (auto found = findNamed(*sub, name)) return found;
    }
    return nullptr;
}

}  // namespace

// The HUD stands over every scene: what a player has to tap must not lie under the parts
// that are always up (the corner buttons, the hint control, the drawer tucked in at the
// bottom, and in a hidden-object scene the list that takes the drawer's place).
TEST(SceneLibraries, WhatAPlayerTapsLiesClearOfTheHud) {
    pugi::xml_document script;
    ASSERT_TRUE(script.load_file((std::string(QF_BUILD_DIR) + "/app/config/Config.xml").c_str()));
    auto ui = builtLibrary("ui_ingame");
    auto hud = ui->createMovie("mc_ingame_ui");
    // Measures a part in the HUD movie's own coordinates. These are later compared with points in
    // the scene movie's coordinates, so the test takes both movies to share one origin and scale.
    // A missing part records a failure and yields a default rectangle.
    auto hudRect = [&](const char* part) {
        auto shown = findNamed(*hud, part);
        EXPECT_TRUE(shown) << part;
        return shown ? shown->getBounds(hud.get()) : platform::Rect{};
    };
    const std::vector<std::pair<std::string, platform::Rect>> always = {
        {"menu button", hudRect("i_btn_ingame_menu")},  {"diary button", hudRect("i_btn_ingame_diary")},
        {"show-all button", hudRect("i_btn_ingmame_show")}, {"hint control", hudRect("i_hint_tapzone")}};
    const platform::Rect drawer = hudRect("i_inventory_panel"), list = hudRect("i_ho_panel");
    const std::set<std::string> tapped = {"clickable_item", "hiddenobject", "standart_inventory", "active_to_subscene"};
    int checked = 0;
    for (auto chapter : script.child("xml").children("chapter"))
        for (auto scene : chapter.children("scene")) {
            const std::string id = scene.attribute("id").value(), type = scene.attribute("type").value();
            // A subscene has no archive under its own id, so `builtLibrary(id)` would fail for it.
            if (type == "subscene") continue;
            SCOPED_TRACE(id);
            auto lib = builtLibrary(id);
            auto root = lib->createMovie("mc_graphics");
            // A fresh copy for each scene, so the drawer or list added next does not pile up from
            // scene to scene.
            auto parts = always;
            parts.push_back({type == "hiddenobject" ? "hidden-object list" : "drawer", type == "hiddenobject" ? list : drawer});
            for (auto item : scene.children("item")) {
                if (!tapped.count(item.attribute("type").value())) continue;
                const std::string instance =
                    item.attribute("instance") ? item.attribute("instance").value() : item.attribute("id").value();
                // Looks among the direct children of the scene's root. An absent name is passed
                // over and not counted, since the first test already reports it.
                auto shown = root->getChildByName(instance);
                if (!shown) continue;
                const auto b = shown->getBounds(root.get());
                // Just the middle is tested, so edges may overlap the HUD: an object at x 100 with
                // width 40 is judged by x 120.
                const float mx = b.x + b.width / 2, my = b.y + b.height / 2;
                ++checked;
                for (const auto& [name, r] : parts)
                    EXPECT_FALSE(r.contains(mx, my)) << instance << " (middle " << mx << ", " << my << ") lies under the "
                                                     << name;
            }
        }
    EXPECT_GE(checked, 20);
}

// A shadow in a scene's art is an object's ("<instance>_shadow"): the scene shows and
// hides it with its object. One that no object of the script names lies there for good.
TEST(SceneLibraries, EveryShadowInASceneBelongsToAnObjectOfTheScript) {
    pugi::xml_document script;
    ASSERT_TRUE(script.load_file((std::string(QF_BUILD_DIR) + "/app/config/Config.xml").c_str()));
    const std::string suffix = "_shadow";
    int checked = 0;
    for (auto chapter : script.child("xml").children("chapter"))
        for (auto scene : chapter.children("scene")) {
            const std::string id = scene.attribute("id").value();
            if (std::string(scene.attribute("type").value()) == "subscene") continue;
            SCOPED_TRACE(id);
            std::set<std::string> objects;
            for (auto item : scene.children("item"))
                objects.insert(*item.attribute("instance").value() ? item.attribute("instance").value()
                                                                  : item.attribute("id").value());
            const auto layers = movieLayers(id);
            // Needed before `layers.at` below, which throws on a missing key.
            ASSERT_TRUE(layers.count("mc_graphics"));
            for (const auto& layer : layers.at("mc_graphics")) {
                // The length test comes first because the subtraction after it is unsigned and
                // would wrap for a short name; it also drops a layer called just "_shadow". For
                // "mc_key_shadow" (13 characters, suffix 7) the comparison starts at 6 and the
                // object sought is "mc_key".
                if (layer.size() <= suffix.size() || layer.compare(layer.size() - suffix.size(), suffix.size(), suffix))
                    continue;
                ++checked;
                EXPECT_TRUE(objects.count(layer.substr(0, layer.size() - suffix.size())))
                    << "\"" << layer << "\" is the shadow of no object of " << id;
            }
        }
    EXPECT_GE(checked, 8);
}
