// Files: search paths, full paths, existence, the writable folder, removing, making and listing folders, and whole
// file reads and writes (written through a temporary file and renamed into place).
#include "EngineTestSupport.h"

#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Each test works in a new folder under /tmp. FileUtils is a single shared object and the
// environment belongs to the whole process, so SetUp saves resource root, search paths and both
// variables, and TearDown puts them back for the tests that follow.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/fileutils-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        // The trailing slash lets tests append relative names directly.
        root_ = std::string(pattern) + "/";
        savedRoot_ = files().getResourceRoot();
        savedPaths_ = files().getSearchPaths();
        // getenv gives null for an unset variable. The optional then stays empty, so that
        // restoring can tell unset from set to an empty value.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
        if (const char* home = std::getenv("HOME")) savedHome_ = home;
    }
    void TearDown() override {
        files().setResourceRoot(savedRoot_);
        files().setSearchPaths(savedPaths_);
        files().setWritablePath("");
        restoreEnv("XDG_DATA_HOME", savedXdg_);
        restoreEnv("HOME", savedHome_);
        // With an error code remove_all reports failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A variable that had no value before is removed again rather than set to an empty string.
    static void restoreEnv(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

    FileUtils& files() { return FileUtils::getInstance(); }
    // Makes the parent folders first, as ofstream does not. The temporary stream is closed at the
    // end of the statement, so the file is complete on return; binary mode keeps the bytes as
    // given.
    void put(const std::string& relative, const std::string& text) {
        fs::create_directories(fs::path(root_ + relative).parent_path());
        std::ofstream(root_ + relative, std::ios::binary) << text;
    }
    // Looks for ".tmp" anywhere in the names directly inside the folder, not in subfolders. An
    // empty result means that the temporary file of a write was renamed or removed.
    std::vector<std::string> leftovers(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().string());
        return names;
    }

    std::string root_;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::optional<std::string> savedXdg_, savedHome_;
};

TEST_F(FileUtilsTest, RelativeNamesAreLookedUpInEachSearchPathInTurn) {
    put("studio/ui/btn.png", "a");
    put("extra/only.png", "b");
    put("extra/ui/btn.png", "shadowed");
    files().setResourceRoot(root_);
    // One path is given without a slash at its end and one with it; both have to work.
    files().setSearchPaths({"studio", "extra/"});

    struct { const char* name; std::string expected; } cases[] = {
        {"ui/btn.png", root_ + "studio/ui/btn.png"}, // the first search path wins
        {"only.png", root_ + "extra/only.png"},
        {"ui", root_ + "studio/ui"},                 // folders resolve too
        {"missing.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, files().fullPathForFilename(c.name)) << c.name;

    EXPECT_TRUE(files().isFileExist("only.png"));
    // A folder resolves to a full path, yet it does not count as a file; the two existence checks
    // exclude each other.
    EXPECT_FALSE(files().isFileExist("ui"));
    EXPECT_TRUE(files().isDirectoryExist("ui"));
    EXPECT_FALSE(files().isDirectoryExist("only.png"));
    EXPECT_FALSE(files().isFileExist("missing.png"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAndAbsoluteSearchPathsAreUsedAsTheyAre) {
    put("outside/pic.png", "x");
    put("saved/candy0.png", "y");
    files().setResourceRoot(root_ + "resources");
    // Nothing is ever created under the resource root here, so candy0.png can only be found
    // through the absolute search path, which must not have the root put in front.
    files().setSearchPaths({"studio/", root_ + "saved"});
    EXPECT_EQ(root_ + "outside/pic.png", files().fullPathForFilename(root_ + "outside/pic.png"));
    EXPECT_EQ("", files().fullPathForFilename(root_ + "outside/none.png"));
    EXPECT_EQ(root_ + "saved/candy0.png", files().fullPathForFilename("candy0.png"));
}

TEST_F(FileUtilsTest, WritableFolderFollowsXdgThenHomeAndCanBeOverridden) {
    setenv("XDG_DATA_HOME", (root_ + "xdg").c_str(), 1);
    // Asking for the path also creates the folder, as the next check shows.
    EXPECT_EQ(root_ + "xdg/lollipop/", files().getWritablePath());
    EXPECT_TRUE(FileUtils::directoryExistsAt(root_ + "xdg/lollipop"));

    // A relative value is passed over and HOME is used. The second call must see the changed
    // environment, so the first answer may not be remembered.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("HOME", (root_ + "home").c_str(), 1);
    EXPECT_EQ(root_ + "home/.local/share/lollipop/", files().getWritablePath());

    // A chosen folder is used as it is, without the lollipop part, and gets its closing slash
    // added.
    files().setWritablePath(root_ + "chosen");
    EXPECT_EQ(root_ + "chosen/", files().getWritablePath());
    EXPECT_TRUE(FileUtils::directoryExistsAt(root_ + "chosen"));
}

TEST_F(FileUtilsTest, FoldersAreMadeListedAndRemoved) {
    std::string nested = root_ + "a/b/c";
    EXPECT_TRUE(FileUtils::createDirectories(nested));
    EXPECT_TRUE(FileUtils::createDirectories(nested)) << "making an existing folder succeeds";
    put("a/z.txt", "1");
    put("a/m.txt", "2");
    // Names come back sorted, without their path, and folders are listed among the files. The
    // folder c is missing because the listing does not go down into b.
    EXPECT_EQ((std::vector<std::string>{"b", "m.txt", "z.txt"}), FileUtils::listDirectory(root_ + "a"));
    EXPECT_TRUE(FileUtils::listDirectory(root_ + "nowhere").empty());

    EXPECT_TRUE(FileUtils::removeFile(root_ + "a/z.txt"));
    EXPECT_FALSE(FileUtils::fileExistsAt(root_ + "a/z.txt"));
    EXPECT_FALSE(FileUtils::removeFile(root_ + "a/z.txt")) << "nothing left to remove";

    // A plain file stands where a parent folder would be needed, so the creation must report
    // failure.
    put("blocker", "a file where a folder is wanted");
    EXPECT_FALSE(FileUtils::createDirectories(root_ + "blocker/sub"));
}

TEST_F(FileUtilsTest, WholeFilesRoundTripAndAWriteReplacesTheOldFile) {
    const std::string path = root_ + "deep/folder/data.bin";
    // Zeros, a line feed and a carriage return are included because handling the data as text
    // could cut it short or alter it.
    std::vector<std::uint8_t> bytes{0, 1, 2, 255, 0, 10, 13};
    ASSERT_TRUE(FileUtils::writeFile(path, bytes.data(), bytes.size())) << "missing folders are made";
    EXPECT_EQ(bytes, FileUtils::readFile(path).value_or(std::vector<std::uint8_t>{}));

    ASSERT_TRUE(FileUtils::writeText(path, "shorter"));
    EXPECT_EQ("shorter", FileUtils::readText(path).value_or(""));
    EXPECT_TRUE(leftovers(root_ + "deep/folder").empty()) << "no temporary file is left behind";

    // An empty file is a valid result. The fallback "missing" differs from the empty text, so a
    // read that gave no value would fail here.
    ASSERT_TRUE(FileUtils::writeText(path, ""));
    EXPECT_EQ("", FileUtils::readText(path).value_or("missing"));
}

TEST_F(FileUtilsTest, FailedWritesKeepTheOldFileAndSayWhy) {
    enginetest::LogCapture logs;
    put("keep/target.txt", "old");
    fs::create_directories(root_ + "keep/folder");
    // The target is a folder: the rename cannot replace it.
    EXPECT_FALSE(FileUtils::writeText(root_ + "keep/folder", "new"));
    EXPECT_TRUE(FileUtils::directoryExistsAt(root_ + "keep/folder"));
    // The parent is a file: nothing can be written there.
    EXPECT_FALSE(FileUtils::writeText(root_ + "keep/target.txt/inside", "new"));
    EXPECT_EQ("old", FileUtils::readText(root_ + "keep/target.txt").value_or(""));
    EXPECT_TRUE(leftovers(root_ + "keep").empty());
    // Two writes failed, and each has to leave at least one line in the log.
    EXPECT_GE(logs.lines().size(), 2u);
}

TEST_F(FileUtilsTest, ReadingWhatIsNotAFileGivesNothing) {
    fs::create_directories(root_ + "folder");
    EXPECT_FALSE(FileUtils::readFile(root_ + "missing").has_value());
    // A folder exists but has no content to read, so the result is no value rather than an empty
    // one.
    EXPECT_FALSE(FileUtils::readFile(root_ + "folder").has_value());
    EXPECT_FALSE(FileUtils::readText(root_ + "folder").has_value());
}

TEST_F(FileUtilsTest, ResourcesAreReadThroughTheSearchPathsAndAMissingOneIsLogged) {
    put("studio/sound/pop.mp3", "ID3");
    files().setResourceRoot(root_);
    files().setSearchPaths({"studio/"});
    auto data = files().readResource("sound/pop.mp3");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(3u, data->size());
    // Capturing begins after the successful read, so the one line expected below can only come
    // from the missing file.
    enginetest::LogCapture logs;
    EXPECT_FALSE(files().readResource("sound/none.mp3").has_value());
    // A fatal check, because the next line reads the first entry.
    ASSERT_EQ(1u, logs.lines().size());
    EXPECT_NE(std::string::npos, logs.lines()[0].find("sound/none.mp3"));
}

} // namespace
