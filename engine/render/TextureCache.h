#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Image;

// Textures shared by key: the full path of a picture file, or the key given to `addImage`.
// One per process: `TextureCache::getInstance()`. The headless driver empties it when it ends, so every test starts
// from an empty cache.
class TextureCache {
public:
    static TextureCache& getInstance();

    // A resource name (through the search paths) or a full path. Null and a log line when the file is missing or
    // its header cannot be read. Without a GL context only the header is read.
    Texture2D* addImage(const std::string& file);
    // A generated picture under `key`; replaces an existing texture of that key.
    Texture2D* addImage(Image* image, const std::string& key);
    // Null when nothing is cached under the key (a resource name is resolved to its full path first).
    Texture2D* getTextureForKey(const std::string& key) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops the textures nothing but the cache holds.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }
    // The cached textures (in no particular order), and a number that changes whenever a texture is added or
    // dropped, so the renderer knows when to pack pictures again.
    std::vector<Texture2D*> getTextures() const;
    std::uint64_t getGeneration() const { return generation_; }

private:
    TextureCache() = default;
    std::string keyFor(const std::string& file) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
    std::uint64_t generation_ = 0;
};

} // namespace engine
