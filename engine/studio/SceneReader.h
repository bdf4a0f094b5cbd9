#pragma once
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/studio/SceneDocument.h"
#include "engine/studio/TimelineAction.h"

#include <cstdint>
#include <optional>
#include <string>

// Reading scene files (.csb, see docs/scene-format.md). A file that is missing, damaged, truncated, of another
// format or version, or whose content breaks the format gives null and one log line under the tag "studio";
// nothing throws.
namespace engine::studio {

struct LoadedScene {
    RefPtr<Node> root;               // null when the file could not be read
    RefPtr<TimelineAction> timeline; // null when the file has no timeline (or could not be read)
};

// The node tree of a scene file (a resource name or a full path), autoreleased. With `applyLayout` the root takes
// the visible size and the layout rules place and size the tree (layoutTo); without, the root keeps the size the
// file gives it and no rule is applied.
Node* readScene(const std::string& file, bool applyLayout = true);
// A new timeline of the file, not yet running (run it on the root: `root->runAction(timeline)`), autoreleased.
TimelineAction* readTimeline(const std::string& file);
// Both from one read of the file.
LoadedScene loadScene(const std::string& file, bool applyLayout = true);

// The steps behind them, for tools and tests.
std::optional<SceneDocument> readSceneDocument(const std::string& file, std::string& error);
std::optional<SceneDocument> decodeSceneDocument(const std::uint8_t* data, std::size_t size, std::string& error);
// Builds the nodes of a document (no layout pass); `fileName` names it in log lines and in its SceneInfo.
Node* buildSceneTree(const SceneDocument& document, const std::string& fileName);

} // namespace engine::studio
