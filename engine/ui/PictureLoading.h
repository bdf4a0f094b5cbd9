#pragma once
#include "engine/ui/Widget.h"

#include <string>

namespace engine {
class Sprite;
}

namespace engine::ui {

// Shows a picture file (through the search paths) or a cached sprite frame on a sprite. False, with a log line, when
// the picture is missing; the sprite keeps what it showed.
bool loadPicture(Sprite* sprite, const std::string& name, TextureResType type);

} // namespace engine::ui
