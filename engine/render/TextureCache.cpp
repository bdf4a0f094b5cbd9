/*
 * Shares textures by key: the resolved full path for a file, the caller's own key for a generated
 * picture. Lookups try the key as given before resolving it as a file name. The map holds a
 * reference to each texture, and returned pointers are borrowed from it. generation_ goes up
 * whenever the set of textures may have changed.
 */
#include "engine/render/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

std::string TextureCache::keyFor(const std::string& file) const {
    if (textures_.count(file)) return file; // a full path or an addImage key
    return FileUtils::getInstance().fullPathForFilename(file);
}

// A failure is not remembered, so the next call for the same file tries again.
Texture2D* TextureCache::addImage(const std::string& file) {
    std::string key = keyFor(file);
    if (key.empty()) {
        log::error("texture", "picture not found: " + file);
        return nullptr;
    }
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    Texture2D* texture = Texture2D::createWithFile(key);
    if (!texture) return nullptr;
    texture->decodeInBackground(); // ready by the first frame that draws it, or nearly
    textures_.emplace(key, texture);
    ++generation_;
    return texture;
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    if (key.empty()) {
        log::error("texture", "a generated texture needs a key");
        return nullptr;
    }
    Texture2D* texture = Texture2D::createWithImage(image);
    if (!texture) return nullptr;
    // Unlike the file overload, this replaces a texture already under the key.
    textures_[key] = texture;
    ++generation_;
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    if (it == textures_.end()) it = textures_.find(FileUtils::getInstance().fullPathForFilename(key));
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTextureForKey(const std::string& key) {
    // Raised before the search, so it changes even when nothing is removed.
    ++generation_;
    if (textures_.erase(key)) return;
    std::string full = FileUtils::getInstance().fullPathForFilename(key);
    if (!full.empty()) textures_.erase(full);
}

void TextureCache::removeTexture(Texture2D* texture) {
    if (!texture) return;
    ++generation_;
    // Goes through the whole map, since one texture may be stored under several keys.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeUnusedTextures() {
    ++generation_;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 means that only the map still holds the texture.
        if (it->second->getReferenceCount() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    ++generation_;
}

// The list holds no references, so its pointers must not outlast the textures' removal.
std::vector<Texture2D*> TextureCache::getTextures() const {
    std::vector<Texture2D*> all;
    all.reserve(textures_.size());
    for (const auto& [key, texture] : textures_) all.push_back(texture.get());
    return all;
}

} // namespace engine
