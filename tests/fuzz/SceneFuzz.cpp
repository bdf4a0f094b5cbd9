// Scene files through to a playing tree: the container and its CBOR, the format checks, node building, the layout
// rules and a few frames of the timeline. The first byte picks what the rest is: even, a whole .csb file (header,
// checksum, CBOR); odd, a bare CBOR payload, so the fuzzer also reaches what a checksum would otherwise keep it from.
#include "FuzzSupport.h"

#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/studio/Layout.h"
#include "engine/studio/SceneBinary.h"
#include "engine/studio/SceneDocumentParser.h"
#include "engine/studio/SceneReader.h"
#include "engine/studio/TimelineAction.h"

#include <nlohmann/json.hpp>

namespace {
engine::Scene* stage = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    stage = engine::Scene::create();
    fuzz::driver().director().runWithScene(stage);
    fuzz::driver().step();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    namespace studio = engine::studio;
    std::string error;
    std::optional<nlohmann::json> scene = (data[0] & 1) ? studio::decodeCbor(data + 1, size - 1, error)
                                                        : studio::decodeSceneBinary(data + 1, size - 1, error);
    std::optional<studio::SceneDocument> document;
    if (scene) document = studio::parseSceneDocument(*scene, error);
    if (document) {
        engine::RefPtr<engine::Node> root = studio::buildSceneTree(*document, "fuzz.csb");
        if (root) {
            stage->addChild(root.get());
            studio::layoutTo(root.get(), {640, 1137.78f});
            if (document->timeline) {
                studio::TimelineAction* timeline = studio::TimelineAction::create(*document->timeline);
                if (timeline) {
                    root->runAction(timeline);
                    timeline->gotoFrameAndPlay(0, true);
                }
            }
            fuzz::driver().step(3);
            root->removeFromParentAndCleanup(true);
        }
    }
    fuzz::endInput();
    return 0;
}
