#pragma once
// What the fuzz targets share: a silent log (a reader's line for each damaged input would be most of the time), one
// engine without a window for the whole process, and a scratch folder for readers that take a file.
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/testing/HeadlessDriver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace fuzz {

inline void silenceLog() {
    engine::log::setSink([](engine::LogLevel, std::string_view, std::string_view) {});
}

// Made on first use; lives until the process ends.
inline engine::HeadlessDriver& driver() {
    static auto* made = new engine::HeadlessDriver(); // never ended: other statics may still use the engine at exit
    return *made;
}

// A folder of this process's own, removed at exit.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        std::string pattern = "/tmp/lollipop-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data())) std::abort();
        std::string made = pattern + "/";
        static struct Remover {
            std::string path;
            ~Remover() { std::system(("rm -rf '" + path + "'").c_str()); }
        } remover{made};
        return made;
    }();
    return folder;
}

// The input written to a file of the scratch folder; its full path.
inline std::string scratchFile(const std::string& name, const std::uint8_t* data, std::size_t size) {
    std::string path = scratchFolder() + name;
    if (!engine::FileUtils::writeFile(path, data, size)) std::abort();
    return path;
}

// Ends one input: what it autoreleased is freed now, so each input's leaks are its own.
inline void endInput() { engine::AutoreleasePool::instance().drain(); }

} // namespace fuzz
