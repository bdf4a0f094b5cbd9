// Files: search paths, full paths, existence, the writable folder, removing, making and listing folders, and whole
// file reads and writes (written through a temporary file and renamed into place).
#include "EngineTestSupport.h"

#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <csignal>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Tests the file layer on real files, partly through the shared FileUtils instance (resource root,
// search paths, writable folder) and partly through its static functions, which take full paths. A
// test lays out files in folder_, calls the file layer, then reads the result back from disk. The
// shared instance and the environment outlive a test, so SetUp saves the root, the search paths
// and two variables, and TearDown puts them back. Tests of writing also use leftovers() to check
// that no temporary file remains, after failed writes as well as good ones.
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = files().getResourceRoot();
        savedPaths_ = files().getSearchPaths();
        // The value is copied because getenv's pointer may not survive a later setenv. A null
        // result leaves the optional empty, which records that the variable was unset rather than
        // set to nothing.
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) savedXdg_ = xdg;
        if (const char* home = std::getenv("HOME")) savedHome_ = home;
    }
    void TearDown() override {
        files().setResourceRoot(savedRoot_);
        files().setSearchPaths(savedPaths_);
        // An empty path drops a folder chosen by a test, so the next getWritablePath works from
        // the environment again.
        files().setWritablePath("");
        restoreEnv("XDG_DATA_HOME", savedXdg_);
        restoreEnv("HOME", savedHome_);
    }
    // An empty optional must unset the variable: setting it to "" would leave it present, which is
    // not how the test found it. The last argument of setenv, 1, lets it overwrite the test's
    // value.
    static void restoreEnv(const char* name, const std::optional<std::string>& value) {
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }

    FileUtils& files() { return FileUtils::getInstance(); }
    // Matches ".tmp" anywhere in a name, so it finds both "x.tmp" and "x.tmp-" with digits after
    // it. It looks at direct entries only, not in subfolders, and directory_iterator throws if the
    // folder does not exist.
    std::vector<std::string> leftovers(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".tmp") != std::string::npos) names.push_back(e.path().string());
        return names;
    }

    // Google Test builds a new fixture object for each test, so files written by one test are not
    // in another's folder_.
    TemporaryFolder folder_;

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    std::optional<std::string> savedXdg_, savedHome_;
};

TEST_F(FileUtilsTest, RelativeNamesAreLookedUpInEachSearchPathInTurn) {
    folder_.write("studio/ui/btn.png", "a");
    folder_.write("extra/only.png", "b");
    folder_.write("extra/ui/btn.png", "shadowed");
    files().setResourceRoot(folder_.root());
    // One path is given without a closing slash and one with it; both must join correctly with the
    // names below.
    files().setSearchPaths({"studio", "extra/"});

    // An empty expected path means "not found". The empty name must give that too, rather than
    // resolve to a search folder itself.
    struct { const char* name; std::string expected; } cases[] = {
        {"ui/btn.png", folder_.path("studio/ui/btn.png")}, // the first search path wins
        {"only.png", folder_.path("extra/only.png")},
        {"ui", folder_.path("studio/ui")},                 // folders resolve too
        {"missing.png", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, files().fullPathForFilename(c.name)) << c.name;

    EXPECT_TRUE(files().isFileExist("only.png"));
    // Although "ui" resolves to a full path above, the two existence checks must still tell a
    // folder from a file.
    EXPECT_FALSE(files().isFileExist("ui"));
    EXPECT_TRUE(files().isDirectoryExist("ui"));
    EXPECT_FALSE(files().isDirectoryExist("only.png"));
    EXPECT_FALSE(files().isFileExist("missing.png"));
}

TEST_F(FileUtilsTest, AbsoluteNamesAndAbsoluteSearchPathsAreUsedAsTheyAre) {
    folder_.write("outside/pic.png", "x");
    folder_.write("saved/candy0.png", "y");
    // This test never makes the "resources" folder, so neither file below can be found by way of
    // the root: candy0.png can only come from the absolute search path.
    files().setResourceRoot(folder_.path("resources"));
    files().setSearchPaths({"studio/", folder_.path("saved")});
    EXPECT_EQ(folder_.path("outside/pic.png"), files().fullPathForFilename(folder_.path("outside/pic.png")));
    EXPECT_EQ("", files().fullPathForFilename(folder_.path("outside/none.png")));
    EXPECT_EQ(folder_.path("saved/candy0.png"), files().fullPathForFilename("candy0.png"));
}

TEST_F(FileUtilsTest, WritableFolderFollowsXdgThenHomeAndCanBeOverridden) {
    // The test does not make "xdg" itself; asking for the writable path is what creates the folder
    // checked below.
    setenv("XDG_DATA_HOME", folder_.path("xdg").c_str(), 1);
    EXPECT_EQ(folder_.path("xdg/lollipop/"), files().getWritablePath());
    EXPECT_TRUE(FileUtils::directoryExistsAt(folder_.path("xdg/lollipop")));

    // A relative XDG_DATA_HOME is passed over, so the answer comes from HOME with .local/share
    // added.
    setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
    setenv("HOME", folder_.path("home").c_str(), 1);
    EXPECT_EQ(folder_.path("home/.local/share/lollipop/"), files().getWritablePath());

    files().setWritablePath(folder_.path("chosen"));
    EXPECT_EQ(folder_.path("chosen/"), files().getWritablePath());
    EXPECT_TRUE(FileUtils::directoryExistsAt(folder_.path("chosen")));

    // Without HOME: the account's own home, never a folder every user of the machine shares.
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    // Clears the folder chosen above; otherwise it would still win and the lookup without HOME
    // would not run.
    files().setWritablePath("");
    const std::string withoutHome = files().getWritablePath();
    EXPECT_EQ(withoutHome.find("/tmp/lollipop/"), std::string::npos) << withoutHome;
    // getpwuid reads the user database, which unsetting HOME does not touch. Its result points to
    // storage owned by the C library and must not be freed.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(withoutHome, std::string(account->pw_dir) + "/.local/share/lollipop/");

    // A relative folder is taken from the current folder once: joined names never go through it twice.
    const fs::path before = fs::current_path();
    // The current folder is changed only around setWritablePath and put back before the path is
    // read. The check therefore passes only if the path was made absolute when it was set. The
    // current folder belongs to the whole process, so later tests need it restored as well.
    fs::current_path(folder_.root());
    files().setWritablePath("relative/./data");
    fs::current_path(before);
    EXPECT_EQ(folder_.path("relative/data/"), files().getWritablePath());
    EXPECT_TRUE(FileUtils::directoryExistsAt(folder_.path("relative/data")));
}

TEST_F(FileUtilsTest, FoldersAreMadeListedAndRemoved) {
    std::string nested = folder_.path("a/b/c");
    EXPECT_TRUE(FileUtils::createDirectories(nested));
    EXPECT_TRUE(FileUtils::createDirectories(nested)) << "making an existing folder succeeds";
    folder_.write("a/z.txt", "1");
    folder_.write("a/m.txt", "2");
    // The listing holds bare names, files and folders together, sorted: z.txt was written before
    // m.txt yet comes after it. It does not descend, so "c" inside "b" is absent.
    EXPECT_EQ((std::vector<std::string>{"b", "m.txt", "z.txt"}), FileUtils::listDirectory(folder_.path("a")));
    EXPECT_TRUE(FileUtils::listDirectory(folder_.path("nowhere")).empty());

    EXPECT_TRUE(FileUtils::removeFile(folder_.path("a/z.txt")));
    EXPECT_FALSE(FileUtils::fileExistsAt(folder_.path("a/z.txt")));
    EXPECT_FALSE(FileUtils::removeFile(folder_.path("a/z.txt"))) << "nothing left to remove";

    // A plain file stands where a parent folder is needed, so "blocker/sub" cannot be made.
    folder_.write("blocker", "a file where a folder is wanted");
    EXPECT_FALSE(FileUtils::createDirectories(folder_.path("blocker/sub")));
}

TEST_F(FileUtilsTest, WholeFilesRoundTripAndAWriteReplacesTheOldFile) {
    const std::string path = folder_.path("deep/folder/data.bin");
    // Zero bytes would end a C string early, and 10 and 13 are the line ends a text mode might
    // change, so the bytes come back equal only if they are treated as binary.
    std::vector<std::uint8_t> bytes{0, 1, 2, 255, 0, 10, 13};
    ASSERT_TRUE(FileUtils::writeFile(path, bytes.data(), bytes.size())) << "missing folders are made";
    EXPECT_EQ(bytes, FileUtils::readFile(path).value_or(std::vector<std::uint8_t>{}));

    ASSERT_TRUE(FileUtils::writeText(path, "shorter"));
    EXPECT_EQ("shorter", FileUtils::readText(path).value_or(""));
    EXPECT_TRUE(leftovers(folder_.path("deep/folder")).empty()) << "no temporary file is left behind";

    // An empty file is still a file: reading it must give an empty string, not an empty optional,
    // which would show here as "missing".
    ASSERT_TRUE(FileUtils::writeText(path, ""));
    EXPECT_EQ("", FileUtils::readText(path).value_or("missing"));
}

TEST_F(FileUtilsTest, FailedWritesKeepTheOldFileAndSayWhy) {
    LogCapture logs{LogLevel::Warning};
    folder_.write("keep/target.txt", "old");
    fs::create_directories(folder_.path("keep/folder"));
    // The target is a folder: the rename cannot replace it.
    EXPECT_FALSE(FileUtils::writeText(folder_.path("keep/folder"), "new"));
    EXPECT_TRUE(FileUtils::directoryExistsAt(folder_.path("keep/folder")));
    // The parent is a file: nothing can be written there.
    EXPECT_FALSE(FileUtils::writeText(folder_.path("keep/target.txt/inside"), "new"));
    EXPECT_EQ("old", FileUtils::readText(folder_.path("keep/target.txt")).value_or(""));
    EXPECT_TRUE(leftovers(folder_.path("keep")).empty());
    // Two writes failed, so at least two lines are expected; a failure may log more than one.
    EXPECT_GE(logs.lines().size(), 2u);
}

TEST_F(FileUtilsTest, AWriteCutShortPartWayLeavesTheOldFileWhole) {
    // A child allowed files of 4 KiB at most writes 64 KiB over the old file: the write fails part-way, as on a full
    // disk. The old file must be as it was (the new bytes go to the temporary file first), with nothing left over.
    const std::string path = folder_.path("keep/candy0.png");
    folder_.write("keep/candy0.png", "the old picture");
    // The size limit is set in a child because it holds for a whole process, and a lowered hard
    // limit cannot be raised again without privileges. The test process keeps its own limits.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit, so it runs neither the fixture's teardown nor the exit handlers
    // copied from the parent. Its status carries the result: 0 if the write claimed success, 3 if
    // it reported failure.
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead of ending the process
        // Both the soft and the hard limit are 4096 bytes. Of the 65536 bytes written, the first
        // 4096 fit and the rest are refused, so the failure comes after some data has reached the
        // disk.
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::vector<std::uint8_t> big(64 * 1024, 7);
        ::_exit(FileUtils::writeFile(path, big.data(), big.size()) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An exit status means something only if the child ended by itself; one killed by a signal
    // stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3) << "the cut-short write reports failure";
    EXPECT_EQ(FileUtils::readText(path).value_or(""), "the old picture");
    EXPECT_TRUE(leftovers(folder_.path("keep")).empty());
}

TEST_F(FileUtilsTest, ANewFileNeverReplacesOneOfTheSameName) {
    const std::string path = folder_.path("album/1799117466705.jpg");
    EXPECT_EQ(FileUtils::writeNewFile(path, "first", 5), FileUtils::NewFile::Written);
    EXPECT_EQ(FileUtils::readText(path).value_or(""), "first");
    // Another writer's picture of the same name is kept; the second is told to take another name.
    EXPECT_EQ(FileUtils::writeNewFile(path, "second", 6), FileUtils::NewFile::Taken);
    EXPECT_EQ(FileUtils::readText(path).value_or(""), "first");
    // A folder holding the name counts as Taken, just as a file does.
    fs::create_directories(folder_.path("album/folder.jpg"));
    EXPECT_EQ(FileUtils::writeNewFile(folder_.path("album/folder.jpg"), "x", 1), FileUtils::NewFile::Taken);
    EXPECT_EQ(FileUtils::writeNewFile(folder_.path("album/file.jpg/inside.jpg"), "x", 1), FileUtils::NewFile::Written)
        << "missing folders are made";
    // With a file as the parent, another name would not help, so the answer must be Failed and not
    // Taken, and an error must be logged.
    folder_.write("plain", "a file");
    {
        LogCapture logs{LogLevel::Error};
        EXPECT_EQ(FileUtils::writeNewFile(folder_.path("plain/inside.jpg"), "x", 1), FileUtils::NewFile::Failed);
        EXPECT_FALSE(logs.lines().empty());
    }
    EXPECT_TRUE(leftovers(folder_.path("album")).empty()) << "no temporary file is left behind";
}

TEST_F(FileUtilsTest, AFolderALinkLeadsElsewhereDoesNotLieInside) {
    fs::create_directories(folder_.path("data/shareCache/share"));
    fs::create_directories(folder_.path("elsewhere/share"));
    fs::create_directories(folder_.path("data/linked"));
    // This link leads out of "data" and the next one leads to a folder within it. Both paths begin
    // with "data" as text, so only following the links tells them apart.
    fs::create_symlink(folder_.path("elsewhere"), folder_.path("data/linked/shareCache"));
    fs::create_symlink(folder_.path("data/shareCache"), folder_.path("data/inner"));
    struct Case {
        const char* folder;
        bool inside;
    };
    // For example, data/inner/share resolves to data/shareCache/share and is inside, while
    // data/linked/shareCache/share resolves to elsewhere/share and is not. A folder counts as
    // inside itself, and a folder that does not exist is refused even though its path would lie
    // inside.
    const Case cases[] = {{"data/shareCache/share", true}, {"data/inner/share", true}, {"data", true},
                          {"data/linked/shareCache/share", false}, {"elsewhere/share", false},
                          {"data/../elsewhere", false}, {"data/missing", false}};
    for (const Case& c : cases)
        EXPECT_EQ(FileUtils::folderLiesInside(folder_.path(c.folder), folder_.path("data")), c.inside) << c.folder;
    // "data-other" starts with the letters of "data", so comparing plain text prefixes would
    // accept it; whole folder names have to match.
    fs::create_directories(folder_.path("data-other"));
    EXPECT_FALSE(FileUtils::folderLiesInside(folder_.path("data-other"), folder_.path("data"))) << "a name that begins alike";
}

TEST_F(FileUtilsTest, LeftoverTemporaryFilesOfOurPatternAloneAreRemoved) {
    const std::string hex = "0123456789abcdef0123456789abcdef";
    // This array hides the fixture's leftovers() for the rest of the test. The pattern is ".tmp-"
    // followed by exactly 32 lowercase hex digits at the end of the name.
    const std::string leftovers[] = {"candy0.png.tmp-" + hex, "1799117466705.jpg.tmp-" + hex};
    // Each name after the first misses the pattern in one way: 31 digits, 33 digits, capital
    // letters, and a last character "g" that is no hex digit.
    const std::string kept[] = {"candy0.png", "notes.tmp-" + hex.substr(1), "a.tmp-" + hex + "0",
                                "b.tmp-0123456789ABCDEF0123456789ABCDEF", "c.tmp-" + hex.substr(0, 31) + "g"};
    for (const auto& name : leftovers) folder_.write("data/" + name, "half");
    for (const auto& name : kept) folder_.write("data/" + name, "keep");
    fs::create_directories(folder_.path("data/d.png.tmp-" + hex)); // a folder of that name is not ours
    // Two files match; the folder made above has a matching name but is neither counted nor
    // removed.
    EXPECT_EQ(FileUtils::removeLeftoverTemporaryFiles(folder_.path("data")), 2);
    for (const auto& name : leftovers) EXPECT_FALSE(FileUtils::fileExistsAt(folder_.path("data/" + name))) << name;
    for (const auto& name : kept) EXPECT_TRUE(FileUtils::fileExistsAt(folder_.path("data/" + name))) << name;
    EXPECT_TRUE(FileUtils::directoryExistsAt(folder_.path("data/d.png.tmp-" + hex)));
    EXPECT_EQ(FileUtils::removeLeftoverTemporaryFiles(folder_.path("missing")), 0);
}

TEST_F(FileUtilsTest, OnlyWritesAndRemovalsThatHappenedAreCountedAsChanges) {
    // The browser build copies the writable folder to lasting storage when the count moves.
    const std::uint64_t before = FileUtils::changeCount();
    // The checks compare with the count taken at the start, since earlier tests in the same
    // process may already have moved it.
    ASSERT_TRUE(FileUtils::writeText(folder_.path("a.txt"), "a"));
    // A save goes through a temporary file and a rename, yet it counts as one change.
    EXPECT_EQ(FileUtils::changeCount(), before + 1);
    EXPECT_FALSE(FileUtils::writeText(folder_.path("a.txt/inside"), "b"));
    EXPECT_FALSE(FileUtils::removeFile(folder_.path("missing.txt")));
    EXPECT_EQ(FileUtils::changeCount(), before + 1) << "failures change nothing";
    EXPECT_TRUE(FileUtils::removeFile(folder_.path("a.txt")));
    EXPECT_EQ(FileUtils::changeCount(), before + 2);
}

// The temporary file is a new one of a name no one can know beforehand: a link planted where a predictable name would
// be (the target's name with ".tmp" and the process number, say) is never written through.
TEST_F(FileUtilsTest, WritesGoThroughAFreshTemporaryFileNoPlantedLinkCanRedirect) {
    const std::string victim = folder_.write("victim.txt", "untouched");
    const std::string target = folder_.path("saved.txt");
    for (const std::string& guess : {target + ".tmp", target + ".tmp" + std::to_string(::getpid()), target + ".tmp-0"})
        fs::create_symlink(victim, guess);
    // Had the write opened one of the guessed names, the link would have carried "new" into
    // victim.txt.
    ASSERT_TRUE(FileUtils::writeText(target, "new"));
    EXPECT_EQ("new", FileUtils::readText(target).value_or(""));
    EXPECT_EQ("untouched", FileUtils::readText(victim).value_or(""));
    // Renaming a planted link onto the target would leave a link there, and reading through it
    // could still look right.
    EXPECT_FALSE(fs::is_symlink(target)) << "the saved file is a file of its own";
    // The links' own names contain ".tmp", so exactly three are expected: a fourth would be a
    // temporary file left by the write, and fewer would mean it had used up a link.
    EXPECT_EQ(leftovers(folder_.path("")).size(), 3u) << "only the planted links; no temporary file of the write";
}

TEST_F(FileUtilsTest, ReadingWhatIsNotAFileGivesNothing) {
    fs::create_directories(folder_.path("folder"));
    EXPECT_FALSE(FileUtils::readFile(folder_.path("missing")).has_value());
    // On Linux a folder can be opened for reading and fails only at the read itself, so this is a
    // different path from the missing file above.
    EXPECT_FALSE(FileUtils::readFile(folder_.path("folder")).has_value());
    EXPECT_FALSE(FileUtils::readText(folder_.path("folder")).has_value());
}

TEST_F(FileUtilsTest, ResourcesAreReadThroughTheSearchPathsAndAMissingOneIsLogged) {
    folder_.write("studio/sound/pop.mp3", "ID3");
    files().setResourceRoot(folder_.root());
    files().setSearchPaths({"studio/"});
    auto data = files().readResource("sound/pop.mp3");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(3u, data->size());
    // Capturing starts after the successful read, so the single line expected below belongs to the
    // missing resource.
    LogCapture logs{LogLevel::Warning};
    EXPECT_FALSE(files().readResource("sound/none.mp3").has_value());
    // This has to be an ASSERT, because the next line takes the first entry without checking that
    // there is one.
    ASSERT_EQ(1u, logs.lines().size());
    EXPECT_NE(std::string::npos, logs.lines()[0].text().find("sound/none.mp3"));
}

} // namespace
