// A saved file's bytes reach the disk before the file takes its real name: this binary stands between the file layer
// and the C library's fsync, rename and link (its own definitions win over the library's), and notes what each
// call saw: the file synced (its inode and size) and the file placed under the real name (its inode and bytes).
// A binary of its own, so no other test runs through these stand-ins.
#include "EngineTestSupport.h"

#include "engine/platform/FileUtils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct FileCall {
    enum Kind { Sync, Place } kind;
    ino_t inode = 0;
    off_t size = -1;       // Sync: the file's size when it was synced
    std::string bytes{};   // Place: what the file held when it was placed
    std::string target{};  // Place: the real name
};

bool noting = false;
std::vector<FileCall> calls;

template <typename Function>
Function libraryFunction(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

void notePlace(const char* from, const char* to) {
    if (!noting) return;
    struct stat info {};
    if (::stat(from, &info) != 0) return;
    std::string bytes = FileUtils::readText(from).value_or("<unreadable>");
    calls.push_back({FileCall::Place, info.st_ino, info.st_size, std::move(bytes), to});
}

} // namespace

extern "C" int fsync(int fd) {
    if (noting) {
        struct stat info {};
        if (::fstat(fd, &info) == 0) calls.push_back({FileCall::Sync, info.st_ino, info.st_size});
    }
    static const auto real = libraryFunction<int (*)(int)>("fsync");
    return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    notePlace(from, to);
    static const auto real = libraryFunction<int (*)(const char*, const char*)>("rename");
    return real(from, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
    notePlace(from, to);
    static const auto real = libraryFunction<int (*)(const char*, const char*)>("link");
    return real(from, to);
}

namespace {

class SyncBeforeRenameTest : public ::testing::Test {
protected:
    void TearDown() override { noting = false; }
    TemporaryFolder folder_;
};

TEST_F(SyncBeforeRenameTest, EverySaveSyncsTheWholeFileBeforeItTakesTheRealName) {
    folder_.write("save/candy0.png", "the old picture");
    struct Case {
        const char* name;
        const char* file;
        bool (*save)(const std::string& path, const std::string& bytes);
    };
    const Case cases[] = {
        {"over an old file", "save/candy0.png",
         [](const std::string& path, const std::string& bytes) { return FileUtils::writeText(path, bytes); }},
        {"a new file", "save/candy1.png",
         [](const std::string& path, const std::string& bytes) { return FileUtils::writeText(path, bytes); }},
        {"a file whose name must be free", "album/1799117466705.jpg",
         [](const std::string& path, const std::string& bytes) {
             return FileUtils::writeNewFile(path, bytes.data(), bytes.size()) == FileUtils::NewFile::Written;
         }},
    };
    const std::string bytes(20000, 'p');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.path(c.file);
        calls.clear();
        noting = true;
        ASSERT_TRUE(c.save(path, bytes));
        noting = false;

        // The first time anything takes the real name.
        std::size_t placed = 0;
        while (placed < calls.size() && !(calls[placed].kind == FileCall::Place && calls[placed].target == path))
            ++placed;
        ASSERT_LT(placed, calls.size()) << "the file is placed by rename or link";
        EXPECT_EQ(calls[placed].bytes, bytes) << "every byte is in the file before it takes the real name";
        bool syncedWhole = false;
        for (std::size_t i = 0; i < placed; ++i)
            if (calls[i].kind == FileCall::Sync && calls[i].inode == calls[placed].inode &&
                calls[i].size == static_cast<off_t>(bytes.size()))
                syncedWhole = true;
        EXPECT_TRUE(syncedWhole) << "the file placed was synced, whole, before it was placed";
        EXPECT_EQ(FileUtils::readText(path).value_or(""), bytes);
    }
}

} // namespace
