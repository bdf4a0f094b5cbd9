#include "engine/base/Log.h"

#include <cstdio>
#include <mutex>

namespace engine::log {

namespace {
Sink& currentSink() {
    static Sink sink;
    return sink;
}
LogLevel minimumLevel = LogLevel::Info;
int counts[4] = {0, 0, 0, 0};
// Pictures are decoded on worker threads, and a codec says why a file fails from there. Recursive: a sink may log.
std::recursive_mutex writing;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "?";
}
} // namespace

void write(LogLevel level, std::string_view tag, std::string_view message) {
    std::lock_guard lock(writing);
    ++counts[static_cast<int>(level)];
    if (currentSink()) {
        currentSink()(level, tag, message);
        return;
    }
    if (level < minimumLevel) return;
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), int(tag.size()), tag.data(), int(message.size()),
                 message.data());
}

void setSink(Sink sink) {
    std::lock_guard lock(writing);
    currentSink() = std::move(sink);
}

void setMinimumLevel(LogLevel level) { minimumLevel = level; }

int count(LogLevel level) { return counts[static_cast<int>(level)]; }

} // namespace engine::log
