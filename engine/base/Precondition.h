#pragma once
#include <string_view>

// A contract a caller can break (a node added twice, a negative duration, a null callback): checked at the call.
//
//   if (!ENGINE_EXPECTS(duration >= 0.f)) duration = 0.f;
//
// Debug and test builds abort with the file, the line and the condition, so the mistake is found where it is made;
// release builds log one warning per place and return false, and the caller goes on as it always did. Outside input
// (files, options, scripts) never reaches a precondition: it is refused with a message where it is read.
#define ENGINE_EXPECTS(condition) \
    (static_cast<bool>(condition) || ::engine::precondition::broken(#condition, __FILE__, __LINE__))

namespace engine::precondition {

enum class Mode { Abort, Warn };

// Abort in builds with LOLLIPOP_CHECKED_PRECONDITIONS, Warn otherwise; tests switch it to see the release path.
Mode mode();
void setMode(Mode mode);

// Always false. Aborts in Abort mode; in Warn mode logs the first time a place breaks its contract.
bool broken(std::string_view condition, std::string_view file, int line);

} // namespace engine::precondition
