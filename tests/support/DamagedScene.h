#pragma once
// A damaged copy of one of the game's scene files, loaded in place of the packaged one: for tests of how a screen
// takes a broken or incomplete file.
#include "engine/platform/FileUtils.h"
#include "engine/studio/SceneBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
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
    std::vector<std::string> paths = engine::FileUtils::getInstance().getSearchPaths();
    paths.insert(paths.begin(), folder);
    engine::FileUtils::getInstance().setSearchPaths(paths);
    return ::testing::AssertionSuccess();
}

} // namespace damagedscene
