#pragma once
#include <string>
#include <string_view>

namespace engine {

// Text from outside (a script line, a file name) made safe to show on a terminal or in a log line: printable ASCII
// stays as it is, a backslash doubles, and every other byte (control characters, escape sequences, bytes of other
// encodings) is written as \xNN.
std::string printable(std::string_view text);

} // namespace engine
