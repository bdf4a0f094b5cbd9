#pragma once
#include "engine/ui/KeyboardFocus.h"

namespace engine {
class EventDispatcher;
}

// The game's buttons from the keyboard (engine::ui::KeyboardFocus): Enter or Space with nothing focused press the
// screen's way forward (play, the next arrow, a dialog's ok). The grown-ups' question stays a question: its number
// keys and its tick cannot be focused and nothing of it is a default, so no storm of Enter, Space and Tab types an
// answer or confirms one; Tab reaches its close button.
namespace keyboardbuttons {

engine::ui::KeyboardFocus::Rules rules();
// Installs the keeper with those rules on the dispatcher (once per engine: the dispatcher keeps it).
engine::ui::KeyboardFocus* install(engine::EventDispatcher& dispatcher);

} // namespace keyboardbuttons
