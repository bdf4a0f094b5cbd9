// Replays fuzz inputs without libFuzzer (any compiler): every file of the given folders goes through the fuzz target
// and, when it is a valid scene, through the full reader that builds nodes and lays them out.
//   scene_reader_replay --write-seeds DIR   writes the seed corpus (exported test scenes) into DIR
//   scene_reader_replay DIR...              replays every file in the folders
#include "engine/platform/FileUtils.h"
#include "engine/studio/Layout.h"
#include "engine/studio/SceneBinary.h"
#include "engine/studio/SceneReader.h"
#include "engine/testing/HeadlessDriver.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// Declared here and defined in the fuzz target's own source, which must be linked in; main below
// takes the place of libFuzzer as its caller.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using nlohmann::json;

// Small scenes that use every kind, layout rule and timeline property.
std::vector<json> seedScenes() {
    // In these nested braces a list whose items are all pairs starting with a string becomes a
    // JSON object, and other lists become arrays. So {"frame", 0} is a member of a key frame,
    // while {100, 50} is an array of two numbers. One brace level too few changes the shape
    // without a compile error.
    json frames = {{{"frame", 0}, {"value", {0, 0}}, {"ease", "backOut"}}, {{"frame", 30}, {"value", {100, 50}}}};
    json timeline = {
        {"duration", 60},
        {"speed", 1.5},
        {"animations", {{{"name", "in"}, {"start", 0}, {"end", 30}}, {{"name", "out"}, {"start", 30}, {"end", 60}}}},
        {"tracks",
         {{{"node", "a"}, {"property", "position"}, {"frames", frames}},
          {{"node", "a"}, {"property", "rotation"}, {"frames", {{{"frame", 0}, {"value", 10}}}}},
          {{"node", "a"}, {"property", "scale"}, {"frames", {{{"frame", 5}, {"value", {1, 2}}, {"tween", false}}}}},
          {{"node", "b"}, {"property", "opacity"}, {"frames", {{{"frame", 0}, {"value", 0}}}}},
          {{"node", "b"}, {"property", "color"}, {"frames", {{{"frame", 0}, {"value", {1, 2, 3}}}}}},
          {{"node", "b"}, {"property", "visible"}, {"frames", {{{"frame", 0}, {"value", true}}}}},
          {{"node", "b"}, {"property", "zOrder"}, {"frames", {{{"frame", 0}, {"value", 4}}}}},
          {{"node", "b"}, {"property", "picture"}, {"frames", {{{"frame", 0}, {"value", {{"frame", "x.png"}}}}}}},
          {{"node", "b"}, {"property", "event"}, {"frames", {{{"frame", 9}, {"value", "go"}}}}}}}};
    json root = {
        {"name", "root"},
        {"size", {640, 960}},
        {"children",
         {{{"name", "a"}, {"position", {1, 2}}, {"layout", {{"top", 5}, {"percentX", 0.5}}}},
          {{"kind", "sprite"}, {"name", "b"}, {"picture", {{"file", "none.png"}}}, {"flipY", true}},
          {{"kind", "button"}, {"name", "btn"}, {"title", {{"text", "ok"}, {"fontSize", 20}}},
           {"children", {{{"name", "Audio"}, {"components", {{{"type", "audio"}, {"file", "s.mp3"}}}}}}}},
          {{"kind", "checkBox"}, {"selected", true}},
          {{"kind", "panel"}, {"backgroundColor", {9, 9, 9}}, {"clipping", true},
           {"layout", {{"left", 1}, {"right", 2}, {"stretchWidth", true}}}},
          {{"kind", "listView"}, {"direction", "horizontal"}, {"itemMargin", 4},
           {"children", {{{"kind", "image"}}, {{"kind", "text"}, {"text", "hi"}}}}},
          {{"kind", "scrollView"}, {"innerSize", {100, 900}}, {"bounce", false}},
          {{"kind", "particle"}, {"file", "p.plist"}},
          {{"kind", "scene"}, {"file", "nested.csb"}, {"play", {{"animation", "in"}}}}}}};
    // The first scene carries the whole tree and its timeline; the second has only a named root,
    // so the reader also meets a scene with no timeline, size or children.
    return {
        {{"format", "lollipop-scene"}, {"version", 1}, {"root", root}, {"timeline", timeline}},
        {{"format", "lollipop-scene"}, {"version", 1}, {"root", {{"name", "empty"}}}},
    };
}

// The result is the process's exit code: 0 when the seeds are written, 1 at the first scene that
// does not export or file that cannot be written. Seeds written before a failure stay in the
// folder.
int writeSeeds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    int n = 0;
    for (const json& scene : seedScenes()) {
        std::string error;
        auto file = engine::studio::exportSceneSource(scene.dump(), error);
        if (!file) {
            std::fprintf(stderr, "seed scene does not export: %s\n", error.c_str());
            return 1;
        }
        // Mode byte 0: a whole file; mode byte 1: the bare payload.
        std::vector<std::uint8_t> whole{0};
        // The mode byte goes in front of the exported bytes because the target reads its lowest
        // bit and decodes from the second byte on.
        whole.insert(whole.end(), file->begin(), file->end());
        std::vector<std::uint8_t> payload{1};
        // Leaves out the header, since the odd mode hands its bytes straight to the CBOR decoder.
        payload.insert(payload.end(), file->begin() + engine::studio::kSceneHeaderSize, file->end());
        // The counter runs on across scenes: the first scene gives seed-0 (whole) and seed-1
        // (payload), the second seed-2 and seed-3.
        for (const auto& bytes : {whole, payload}) {
            std::string path = (folder / ("seed-" + std::to_string(n++))).string();
            if (!engine::FileUtils::writeFile(path, bytes.data(), bytes.size())) return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") return writeSeeds(argv[2]);
    engine::HeadlessDriver driver;
    int files = 0, scenes = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        // With the error code passed in, a folder that cannot be opened yields an empty loop
        // instead of an exception, and the remaining arguments are still replayed. Subfolders are
        // not entered.
        for (const auto& entry : std::filesystem::directory_iterator(argv[i], ec)) {
            if (!entry.is_regular_file()) continue;
            auto bytes = engine::FileUtils::readFile(entry.path().string());
            if (!bytes) continue;
            ++files;
            // The target gets the mode byte too, as it strips it itself.
            LLVMFuzzerTestOneInput(bytes->data(), bytes->size());
            // An odd first byte marks a bare payload, which has no header for the full reader
            // below. The empty test must come first, or the index would read past the end.
            if (bytes->empty() || ((*bytes)[0] & 1)) continue;
            std::string error;
            auto document = engine::studio::decodeSceneDocument(bytes->data() + 1, bytes->size() - 1, error);
            if (!document) continue;
            engine::Node* root = engine::studio::buildSceneTree(*document, entry.path().filename().string());
            if (root) {
                engine::studio::layoutTo(root, {640, 1137.78f});
                ++scenes;
            }
            driver.step();
        }
    }
    std::printf("replayed %d inputs, %d of them valid scenes built\n", files, scenes);
    // Rejected scenes do not fail the run, as inputs may be malformed on purpose. Replaying no
    // file at all does, so a wrong or empty folder is not taken for a pass.
    return files > 0 ? 0 : 1;
}
