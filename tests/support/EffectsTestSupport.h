#pragma once
#include "TestTools.h"

#include "engine/platform/FileUtils.h"

#include <string>
#include <vector>

namespace effectstest {

constexpr const char* kRoundedFont = "fonts/Comfortaa-Bold.ttf";
constexpr const char* kFallbackFont = "fonts/MTLmr3m.ttf";

// Points FileUtils at the packaged resources ("studio/") plus this suite's data folder, and puts them back after.
class ResourcePaths {
public:
    ResourcePaths() {
        auto& files = engine::FileUtils::getInstance();
        root_ = files.getResourceRoot();
        paths_ = files.getSearchPaths();
        files.setResourceRoot(LOLLIPOP_SOURCE_DIR);
        files.setSearchPaths({"Resources/studio/", "tests/data/effects/"});
    }
    ~ResourcePaths() {
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(root_);
        files.setSearchPaths(paths_);
    }
    ResourcePaths(const ResourcePaths&) = delete;
    ResourcePaths& operator=(const ResourcePaths&) = delete;

private:
    std::string root_;
    std::vector<std::string> paths_;
};

} // namespace effectstest
