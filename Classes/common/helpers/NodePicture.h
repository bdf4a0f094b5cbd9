#pragma once
#include "engine/base/Math.h"

#include <string>

namespace engine {
class Node;
class Texture2D;
} // namespace engine

// Pictures of nodes kept in the writable folder (the decorated lollipops, the candy piles).
namespace NodePicture {

// The full path of `name` inside the writable folder.
std::string writablePath(const std::string& name);

// The picture `name` in the writable folder as the file is now: a cached texture of that name (maybe of an older
// file) is dropped first. Null, without a log line, when there is no such file.
engine::Texture2D* load(const std::string& name);

// Drops the cached texture of the picture `name` in the writable folder and deletes the file, so that nothing
// shows a stale picture afterwards. A missing file is not an error.
void forget(const std::string& name);

// Draws `node` with its children (its own transform, none of its parents') into an RGBA picture of `size` (whole
// pixels) and writes it as `name` in the writable folder. The file is written under a temporary name beside the old
// picture and renamed over it, so a reader sees the old file or the whole new one; the cached texture of the name is
// dropped once the new file is in place. False and a log line when nothing could be written: then the old picture,
// if there was one, is kept as it was.
bool save(engine::Node* node, engine::Size size, const std::string& name);

} // namespace NodePicture
