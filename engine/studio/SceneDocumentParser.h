#pragma once
#include "engine/studio/SceneDocument.h"

#include <nlohmann/json_fwd.hpp>

#include <optional>
#include <string>

namespace engine::studio {

constexpr const char* kSceneFormatName = "lollipop-scene";
constexpr int kSceneFormatVersion = 1;
constexpr int kMaxTreeDepth = 64;
constexpr int kMaxFrameIndex = 1000000;

// Checks a scene (as JSON values) against the format and turns it into plain data. Strict: an unknown key, a value
// of the wrong type or out of range, or a missing required key is an error, so typing mistakes in a hand-written
// source are caught by the exporter. Never throws; on failure `error` says where and what.
std::optional<SceneDocument> parseSceneDocument(const nlohmann::json& scene, std::string& error);

} // namespace engine::studio
