/*
 * Counts the regular files lying directly in a packaged folder, after refusing names that lead out
 * of it.
 */
#include "systemfunction/PackagedFolder.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {
bool isInsidePackage(const std::string& dir) {
    if (!dir.empty() && dir.front() == '/') return false;
    for (const auto& part : fs::path(dir))
        if (part == "..") return false;
    return true;
}
} // namespace

int countPackagedFiles(const std::string& dir) {
    if (!isInsidePackage(dir)) {
        engine::log::warn("platform", "not a packaged folder: " + dir);
        return 0;
    }
    const std::string folder = engine::FileUtils::getInstance().getResourceRoot() + "studio/" + dir;
    std::error_code ec;
    int count = 0;
    // Subfolders are neither counted nor entered. The error_code forms keep failures from
    // throwing: a missing folder gives 0, and a failed step ends with the count so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) ++count;
    return count;
}
