/*
 * Turns a scene file on disk into live nodes and a timeline. The bytes are located and read,
 * decoded to JSON and parsed into a SceneDocument, and only then are nodes made, so a file that
 * fails to parse is turned down before a node exists. The lower steps report failure through an
 * empty optional and an error text; the outer calls that load a tree or a timeline turn that into
 * the log line.
 */
#include "engine/studio/SceneReader.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/studio/Layout.h"
#include "engine/studio/SceneBinary.h"
#include "engine/studio/SceneDocumentParser.h"
#include "engine/studio/SceneInfo.h"
#include "engine/studio/SceneNodeBuilder.h"

#include <nlohmann/json.hpp>

namespace engine::studio {

namespace {
constexpr const char* kTag = "studio";
} // namespace

std::optional<SceneDocument> decodeSceneDocument(const std::uint8_t* data, std::size_t size, std::string& error) {
    std::optional<nlohmann::json> scene = decodeSceneBinary(data, size, error);
    if (!scene) return std::nullopt;
    return parseSceneDocument(*scene, error);
}

std::optional<SceneDocument> readSceneDocument(const std::string& file, std::string& error) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(file);
    // Kept apart from the read failure below, so the log tells a name that resolves to nothing
    // from a file that was found but could not be read.
    if (path.empty()) {
        error = "file not found";
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = FileUtils::readFile(path);
    if (!bytes) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return decodeSceneDocument(bytes->data(), bytes->size(), error);
}

Node* buildSceneTree(const SceneDocument& document, const std::string& fileName) {
    return SceneNodeBuilder(fileName).buildRoot(document);
}

LoadedScene loadScene(const std::string& file, bool applyLayout) {
    std::string error;
    std::optional<SceneDocument> document = readSceneDocument(file, error);
    if (!document) {
        log::error(kTag, "cannot load scene file \"" + file + "\": " + error);
        return {};
    }
    LoadedScene loaded;
    loaded.root = buildSceneTree(*document, file);
    if (!loaded.root) {
        log::error(kTag, "cannot build the nodes of scene file \"" + file + "\"");
        return {};
    }
    // The rules need the finished tree. The visible size is taken once, here; this call does not
    // follow later changes of it.
    if (applyLayout) layoutTo(loaded.root.get(), Director::getInstance()->getVisibleSize());
    if (document->timeline) loaded.timeline = TimelineAction::create(*document->timeline);
    return loaded;
}

Node* readScene(const std::string& file, bool applyLayout) {
    LoadedScene loaded = loadScene(file, applyLayout);
    return loaded.root.get(); // still in the autorelease pool
}

// Parses the whole file but makes no nodes. A file without a timeline gives null with no log line,
// unlike one that cannot be read.
TimelineAction* readTimeline(const std::string& file) {
    std::string error;
    std::optional<SceneDocument> document = readSceneDocument(file, error);
    if (!document) {
        log::error(kTag, "cannot load the timeline of scene file \"" + file + "\": " + error);
        return nullptr;
    }
    if (!document->timeline) return nullptr;
    return TimelineAction::create(*document->timeline);
}

} // namespace engine::studio
