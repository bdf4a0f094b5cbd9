#pragma once
// A damaged or changed copy of one of the game's scene files, loaded in place of the packaged one: for tests of how
// a screen takes a broken or incomplete file, or a layout the packaged file does not have.
#include "engine/platform/FileUtils.h"
#include "engine/studio/SceneBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <string>

namespace damagedscene {

// Removes the first node named `name` in the tree, depth first; false when there is none.
inline bool removeNode(nlohmann::json& node, const std::string& name) {
    if (!node.contains("children")) return false;
    auto& children = node["children"];
    for (auto it = children.begin(); it != children.end(); ++it) {
        if (it->value("name", "") == name) {
            children.erase(it);
            return true;
        }
        if (removeNode(*it, name)) return true;
    }
    return false;
}

// The first node named `name` in the tree, depth first; null when there is none.
inline nlohmann::json* findNode(nlohmann::json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (auto& child : node["children"]) {
        if (child.value("name", "") == name) return &child;
        if (nlohmann::json* found = findNode(child, name)) return found;
    }
    return nullptr;
}

// Puts `folder` first on the search path, so the game loads the files there instead of the packaged ones.
inline void searchFirst(const std::string& folder) {
    std::vector<std::string> paths = engine::FileUtils::getInstance().getSearchPaths();
    paths.insert(paths.begin(), folder);
    engine::FileUtils::getInstance().setSearchPaths(paths);
}

// Writes `sceneFile` into `folder` (ending with '/'): the export of the scene source assets/scenes/`source` with
// the node `name` changed by `change`, and puts `folder` first on the search path.
inline ::testing::AssertionResult shadowChangedScene(const std::string& folder, const std::string& sceneFile,
                                                     const std::string& source, const std::string& name,
                                                     const std::function<void(nlohmann::json&)>& change) {
    std::ifstream in(std::string(LOLLIPOP_SOURCE_DIR) + "/assets/scenes/" + source);
    nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
    if (tree.is_discarded()) return ::testing::AssertionFailure() << "cannot read the scene source " << source;
    nlohmann::json* node = findNode(tree["root"], name);
    if (!node) return ::testing::AssertionFailure() << source << " has no node " << name;
    change(*node);
    std::string error;
    auto bytes = engine::studio::exportSceneSource(tree.dump(), error);
    if (!bytes) return ::testing::AssertionFailure() << error;
    if (!engine::FileUtils::writeFile(folder + sceneFile, bytes->data(), bytes->size()))
        return ::testing::AssertionFailure() << "cannot write " << folder + sceneFile;
    searchFirst(folder);
    return ::testing::AssertionSuccess();
}

// Writes `sceneFile` into `folder` (ending with '/'): the export of the scene source assets/scenes/`source` without
// the node `removedNode`, or, with `removedNode` null, bytes that are no scene file at all. Then puts `folder` first
// on the search path, so the game loads that file instead of the packaged one.
inline ::testing::AssertionResult shadowScene(const std::string& folder, const std::string& sceneFile,
                                              const std::string& source, const char* removedNode) {
    const std::string path = folder + sceneFile;
    if (!removedNode) {
        std::ofstream(path) << "not a scene file";
    } else {
        std::ifstream in(std::string(LOLLIPOP_SOURCE_DIR) + "/assets/scenes/" + source);
        nlohmann::json tree = nlohmann::json::parse(in, nullptr, false);
        if (tree.is_discarded()) return ::testing::AssertionFailure() << "cannot read the scene source " << source;
        if (!removeNode(tree["root"], removedNode))
            return ::testing::AssertionFailure() << source << " has no node " << removedNode;
        std::string error;
        auto bytes = engine::studio::exportSceneSource(tree.dump(), error);
        if (!bytes) return ::testing::AssertionFailure() << error;
        if (!engine::FileUtils::writeFile(path, bytes->data(), bytes->size()))
            return ::testing::AssertionFailure() << "cannot write " << path;
    }
    searchFirst(folder);
    return ::testing::AssertionSuccess();
}

} // namespace damagedscene
