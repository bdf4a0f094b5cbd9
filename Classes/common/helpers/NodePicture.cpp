/*
 * Draws nodes off screen into picture files and loads them back as textures. A picture's full path
 * is both its file name and its key in the texture cache, so load, forget and save each drop that
 * key to keep the cache in line with the disk.
 */
#include "helpers/NodePicture.h"

#include "engine/base/FrameServices.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/RenderTexture.h"

using namespace engine;

namespace {
const char* const kTag = "NodePicture";
}

namespace NodePicture {

std::string writablePath(const std::string& name) {
    return FileUtils::getInstance().getWritablePath() + name;
}

Texture2D* load(const std::string& name) {
    const std::string path = writablePath(name);
    // Checked first because addImage would log a missing file, which is an ordinary case here.
    if (!FileUtils::fileExistsAt(path)) return nullptr;
    TextureCache::getInstance().removeTextureForKey(path);
    return TextureCache::getInstance().addImage(path); // logs a file it cannot read
}

void forget(const std::string& name) {
    const std::string path = writablePath(name);
    TextureCache::getInstance().removeTextureForKey(path);
    if (FileUtils::fileExistsAt(path) && !FileUtils::removeFile(path))
        log::warn(kTag, "could not delete the old picture " + path);
}

bool save(Node* node, Size size, const std::string& name) {
    if (!node) return false;
    // Fractions are cut off, so 256.9 becomes 256.
    const int wide = static_cast<int>(size.width), high = static_cast<int>(size.height);
    RefPtr<RenderTexture> target = RenderTexture::create(wide, high);
    if (!target) {
        log::error(kTag, "cannot make a " + std::to_string(wide) + " x " + std::to_string(high) + " picture for " + name);
        return false;
    }
    target->beginWithClear(0, 0, 0, 0);
    // The node's own position still counts, so it has to lie where its drawing falls inside
    // `size`.
    if (Renderer* renderer = frameServices().renderer) node->visit(renderer, AffineTransform::identity(), 0);
    target->end();
    // Written beside the old picture and renamed over it: a failure (a full disk, a kill) leaves the old one whole.
    if (!target->saveToFile(writablePath(name), true)) return false; // logs its own failure
    // Reached only after a successful write; after a failure the cached texture still matches the
    // old file.
    TextureCache::getInstance().removeTextureForKey(writablePath(name));
    return true;
}

} // namespace NodePicture
