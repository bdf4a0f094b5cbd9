#pragma once
#include <string>

namespace engine {
class GLView;
}

// The packaged icon file inside the resource folder.
extern const char* const kWindowIconFile;

// Gives a desktop window the game's icon, decoded from the packaged resources; a view that is no desktop window is
// left alone. False and a log line when the picture is missing or damaged (the window keeps the system's icon).
bool giveWindowTheGameIcon(engine::GLView& view, const std::string& resourceRoot);
