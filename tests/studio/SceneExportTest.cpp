/*
 * Checks that exportSceneSource turns a hand-written JSON scene into bytes and that
 * decodeSceneBinary turns them back. A faulty source has to give no result and an error that names
 * the mistake, while equal scenes have to give equal bytes whatever their spacing. The last two
 * tests work on files instead of built samples: the example in the documentation, then the scene
 * sources on disk, each exported again and compared with its committed .csb file.
 */
#include "engine/platform/FileUtils.h"
#include "engine/studio/SceneBinary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

using namespace engine;
using namespace engine::studio;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Wraps a root object in the envelope the exporter expects. A null timeline leaves the key out
// altogether instead of writing a null value.
json scene(json root, json timeline = nullptr) {
    json s = {{"format", "lollipop-scene"}, {"version", 1}, {"root", std::move(root)}};
    if (!timeline.is_null()) s["timeline"] = std::move(timeline);
    return s;
}

// Builds a timeline with one track on node "n"; `frames` has to be an array of key frames. The
// extra pair of braces matters: nlohmann::json reads a list of pairs that start with strings as an
// object, so the outer pair makes "tracks" an array holding that object.
json track(json frames, const char* property = "position") {
    return {{"tracks", {{{"node", "n"}, {"property", property}, {"frames", std::move(frames)}}}}};
}

// Mistakes in hand-written sources are refused with the place and the reason.
TEST(SceneExport, RefusesSourcesThatBreakTheFormat) {
    struct Case {
        const char* what;
        // Kept as text, since the first case cannot be parsed as JSON at all.
        std::string source;
        // A fragment looked for anywhere in the message, so the wording around it is free to
        // change.
        const char* expectedInError;
    };
    // Both margins of one axis need the matching stretch flag, and that flag needs both margins,
    // so each half is tried alone. A duration of 2 fails because the animation ends at frame 3.
    // The last case writes its envelope by hand because scene() always adds a version.
    const Case cases[] = {
        {"not JSON", "{\"format\": ", "not valid JSON"},
        {"typo in a key", scene({{"postion", {1, 2}}}).dump(), "unknown key \"postion\""},
        {"key of another kind", scene({{"kind", "sprite"}, {"itemMargin", 3}}).dump(), "itemMargin"},
        {"wrong value type", scene({{"children", {{{"opacity", "half"}}}}}).dump(), "root.children[0].opacity"},
        {"opacity out of range", scene({{"opacity", 300}}).dump(), "root.opacity: must be a whole number from 0 to 255, not 300"},
        {"position beyond a float", scene({{"position", {1e300, 2}}}).dump(),
         "root.position[0]: must be a number from -1e+09 to 1e+09, not 1e+300"},
        {"picture without source", scene({{"kind", "sprite"}, {"picture", {{"path", "a.png"}}}}).dump(), "picture"},
        {"ambiguous margins", scene({{"layout", {{"left", 1}, {"right", 2}}}}).dump(), "stretchWidth"},
        {"stretch without margins", scene({{"layout", {{"stretchHeight", true}}}}).dump(), "needs both top and bottom"},
        {"percent with a margin", scene({{"layout", {{"percentX", 0.5}, {"left", 3}}}}).dump(), "percentX"},
        {"particle without file", scene({{"kind", "particle"}}).dump(), "needs a file"},
        {"unknown component", scene({{"components", {{{"type", "script"}}}}}).dump(), "unknown component type"},
        {"unknown ease", scene(json::object(), track({{{"frame", 0}, {"value", {0, 0}}, {"ease", "wobbly"}}})).dump(),
         "unknown ease"},
        {"frames out of order",
         scene(json::object(), track({{{"frame", 3}, {"value", {0, 0}}}, {{"frame", 3}, {"value", {1, 1}}}})).dump(),
         "increasing order"},
        {"rotation value of the wrong shape", scene(json::object(), track({{{"frame", 0}, {"value", {1, 2}}}}, "rotation")).dump(),
         "expected a number"},
        {"animation ending before it starts",
         scene(json::object(), {{"animations", {{{"name", "in"}, {"start", 9}, {"end", 3}}}}}).dump(), "before start"},
        {"duration shorter than the frames",
         scene(json::object(), {{"duration", 2}, {"animations", {{{"name", "in"}, {"start", 0}, {"end", 3}}}}}).dump(),
         "shorter"},
        {"missing version", json({{"format", "lollipop-scene"}, {"root", json::object()}}).dump(), "version"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(exportSceneSource(c.source, error)) << c.what;
        EXPECT_NE(error.find(c.expectedInError), std::string::npos) << c.what << ": " << error;
    }
}

TEST(SceneExport, IsDeterministicAndRoundTrips) {
    // The comparison of committed files further down relies on this: it compares bytes, so the
    // same scene must never export in two ways.
    json source = scene({{"name", "r"}, {"children", {{{"kind", "sprite"}, {"name", "s"}, {"picture", {{"frame", "x.png"}}}}}}},
                        {{"animations", {{{"name", "in"}, {"start", 0}, {"end", 30}}}}});
    std::string error;
    auto first = exportSceneSource(source.dump(), error);
    auto second = exportSceneSource(source.dump(2), error); // the same scene, formatted differently
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(*first, *second);
    auto decoded = decodeSceneBinary(first->data(), first->size(), error);
    ASSERT_TRUE(decoded) << error;
    // Equality with the whole source also shows that the export neither drops keys nor writes
    // defaults into the document.
    EXPECT_EQ(*decoded, source);
}

// The example in docs/scene-format.md is a valid source.
TEST(SceneExport, TheFormatDocumentsExampleIsValid) {
    auto text = FileUtils::readText(std::string(LOLLIPOP_SOURCE_DIR) + "/docs/scene-format.md");
    ASSERT_TRUE(text);
    // Takes the last JSON block of the document, so the complete example has to stay the last one.
    std::size_t start = text->rfind("```json");
    ASSERT_NE(start, std::string::npos);
    // Steps over the seven characters of the opening fence; otherwise the search for the closing
    // one would find the opening one again.
    start += 7;
    std::size_t end = text->find("```", start);
    ASSERT_NE(end, std::string::npos);
    std::string error;
    EXPECT_TRUE(exportSceneSource(text->substr(start, end - start), error)) << error;
}

// Every committed scene file is the export of its source as it is now, and every source has its export.
TEST(SceneExport, CommittedSceneFilesMatchTheirSources) {
    fs::path sources = fs::path(LOLLIPOP_SOURCE_DIR) / "assets" / "scenes";
    fs::path exports = fs::path(LOLLIPOP_RESOURCES) / "studio";
    // Asked first because the directory iterator throws when the folder does not exist.
    if (!fs::is_directory(sources)) GTEST_SKIP() << "no scene sources yet";
    int checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        fs::path relative = fs::relative(entry.path(), sources);
        // Subfolders are kept: a/b.json under the sources is compared with a/b.csb under the
        // exports.
        fs::path exported = (exports / relative).replace_extension(".csb");
        SCOPED_TRACE(relative.string());
        auto text = FileUtils::readText(entry.path().string());
        ASSERT_TRUE(text);
        std::string error;
        auto bytes = exportSceneSource(*text, error);
        ASSERT_TRUE(bytes) << error;
        auto committed = FileUtils::readFile(exported.string());
        ASSERT_TRUE(committed) << exported << " is missing: run the export-scenes target";
        EXPECT_TRUE(*committed == *bytes) << exported << " is out of date: run the export-scenes target";
        ++checked;
    }
    // A folder without any .json file is reported as skipped, not as a pass that compared nothing.
    if (checked == 0) GTEST_SKIP() << "no scene sources yet";
}

} // namespace
