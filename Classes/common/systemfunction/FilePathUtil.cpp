/*
 * Counts a packaged folder's files through the platform and keeps the answers in one map shared by
 * all callers.
 */
#include "systemfunction/FilePathUtil.h"

#include "systemfunction/BelSystemFunction.h"

#include "engine/platform/FileUtils.h"

#include <map>

namespace {
std::map<std::string, int>& rememberedCounts() {
    static std::map<std::string, int> counts;
    return counts;
}
} // namespace

int FilePathUtil::getFileNum(const std::string& dir) {
    auto& counts = rememberedCounts();
    if (auto it = counts.find(dir); it != counts.end()) return it->second;

    BelSystemFunction platform;
    int count = platform.listAssetFiles(dir);
    // Taken by value because the prefix is erased from it below.
    for (std::string searchPath : engine::FileUtils::getInstance().getSearchPaths()) {
        if (count != 0) break;
        if (searchPath.rfind("assets/", 0) == 0) searchPath.erase(0, 7);
        if (searchPath.empty()) continue; // the folder itself was asked for already
        // Joined without a slash, so the search path must end in one: "assets/hd/" and "bg" ask
        // for "hd/bg".
        count = platform.listAssetFiles(searchPath + dir);
    }
    counts[dir] = count;
    return count;
}

void FilePathUtil::forgetFileNums() { rememberedCounts().clear(); }
