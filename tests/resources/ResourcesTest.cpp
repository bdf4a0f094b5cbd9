// Every resource the game's code or its scene sources name must be packaged and must load. The names are read
// from the sources themselves, so a new name in the code is checked without touching this test.
#include "engine/audio/AudioEngine.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/studio/SceneReader.h"
#include "engine/testing/HeadlessDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Pictures the game writes into its writable folder, and pictures of the record's paths whose screens are still to
// come (the decoration steps); neither is packaged now.
const std::set<std::string> kNotPackaged{"candy0.png",      "candy1.png",      "candy2.png",     "sprinkleCandy0.png",
                                         "sprinkleCandy1.png", "PNG/6/stick.png", "ui/decorate/no.png",
                                         "sound/other/category_selection_1.mp3"};

std::string withoutLineComments(const std::string& text) {
    static const std::regex comment(R"(//[^\n]*)");
    return std::regex_replace(text, comment, "");
}

// Quoted names with a resource extension in the files below `folder` whose names end with one of `endings`;
// pieces joined to other text at run time ("..." + flavor + "4.png") are not names of their own.
std::set<std::string> namedResources(const fs::path& folder, const std::vector<std::string>& endings) {
    static const std::regex quoted(R"re("([A-Za-z0-9_ ./-]+\.(png|jpg|csb|mp3|plist|ttf))")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::string file = entry.path().string();
        bool wanted = false;
        for (const auto& ending : endings) wanted = wanted || file.ends_with(ending);
        if (!wanted) continue;
        std::string text = withoutLineComments(readAll(entry.path()));
        for (std::sregex_iterator it(text.begin(), text.end(), quoted), end; it != end; ++it) {
            std::string name = (*it)[1];
            auto before = text.find_last_not_of(" \t", static_cast<std::size_t>(it->position()) - 1);
            bool piece = before != std::string::npos && text[before] == '+';
            if (!piece && name.find('%') == std::string::npos && !kNotPackaged.count(name)) names.insert(name);
        }
    }
    return names;
}

class PackagedResources : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance().setResourceRoot(LOLLIPOP_RESOURCES);
        FileUtils::getInstance().setSearchPaths({"studio/"});
    }
    HeadlessDriver driver;

    static void expectLoads(const std::string& name) {
        std::string full = FileUtils::getInstance().fullPathForFilename(name);
        ASSERT_FALSE(full.empty()) << name << " is not in the packaged resources";
        if (name.ends_with(".png") || name.ends_with(".jpg")) {
            EXPECT_NE(Image::createWithFile(full), nullptr) << name << " does not decode";
        } else if (name.ends_with(".csb")) {
            std::string error;
            EXPECT_TRUE(studio::readSceneDocument(full, error)) << name << ": " << error;
        } else if (name.ends_with(".plist")) {
            EXPECT_TRUE(plist::readFile(full)) << name << " is not a property list";
        } else {
            EXPECT_GT(fs::file_size(full), 256u) << name << " is too small to be a sound or font";
        }
    }
};

} // namespace

TEST_F(PackagedResources, EveryNameInTheGameCodeLoads) {
    auto names = namedResources(fs::path(LOLLIPOP_SOURCE_DIR) / "Classes", {".cpp", ".h"});
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        expectLoads(name);
    }
}

TEST_F(PackagedResources, EveryPictureAndSoundOfTheSceneSourcesLoads) {
    auto names = namedResources(fs::path(LOLLIPOP_SOURCE_DIR) / "assets" / "scenes", {".json"});
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        expectLoads(name);
    }
}

TEST_F(PackagedResources, EverySoundTheGameNamesPlays) {
    auto& audio = AudioEngine::getInstance();
    audio.useRecordingBackend();
    for (const std::string& name : namedResources(fs::path(LOLLIPOP_SOURCE_DIR) / "Classes", {".cpp", ".h"})) {
        if (!name.ends_with(".mp3")) continue;
        SCOPED_TRACE(name);
        EXPECT_GE(audio.playEffect(name), 0);
    }
}
