#include "engine/base/Precondition.h"
#include "engine/base/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace engine::precondition {

namespace {
#ifdef LOLLIPOP_CHECKED_PRECONDITIONS
std::atomic<Mode> currentMode{Mode::Abort};
#else
std::atomic<Mode> currentMode{Mode::Warn};
#endif

// Only the file's name: the build folder's path says nothing to the reader of a log.
std::string_view fileName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// A broken contract in a loop would otherwise write a line every frame.
bool firstTimeAt(std::string_view file, int line) {
    static std::mutex guard;
    static std::set<std::pair<std::string, int>> seen;
    const std::scoped_lock lock(guard);
    return seen.emplace(std::string(file), line).second;
}
} // namespace

Mode mode() { return currentMode.load(); }

void setMode(Mode mode) { currentMode.store(mode); }

bool broken(std::string_view condition, std::string_view file, int line) {
    const std::string where = std::string(fileName(file)) + ":" + std::to_string(line);
    if (currentMode.load() == Mode::Abort) {
        std::fprintf(stderr, "%s: precondition broken: %.*s\n", where.c_str(), static_cast<int>(condition.size()),
                     condition.data());
        std::fflush(stderr);
        std::abort();
    }
    if (firstTimeAt(file, line)) log::warn("precondition", where + ": broken: " + std::string(condition));
    return false;
}

} // namespace engine::precondition
