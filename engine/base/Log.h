#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// One line per call: "[level] tag: message", from any thread. A sink can be installed (tests capture lines with it).
namespace log {
using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

void write(LogLevel level, std::string_view tag, std::string_view message);
void setSink(Sink sink);      // empty restores the standard error sink
void setMinimumLevel(LogLevel level);
// Lines written at this level since the process started, whether shown, captured or below the minimum level (a run
// reports its error count with it).
int count(LogLevel level);

inline void debug(std::string_view tag, std::string_view message) { write(LogLevel::Debug, tag, message); }
inline void info(std::string_view tag, std::string_view message) { write(LogLevel::Info, tag, message); }
inline void warn(std::string_view tag, std::string_view message) { write(LogLevel::Warning, tag, message); }
inline void error(std::string_view tag, std::string_view message) { write(LogLevel::Error, tag, message); }
} // namespace log

} // namespace engine
