#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class PlistValue;

// Sprite frames by name, loaded from the XML property-list sprite sheets that texture packers export (formats 2 and
// 3: a "frames" dict with frame/textureRect, offset/spriteOffset, rotated/textureRotated, sourceSize/spriteSourceSize,
// and "metadata" with textureFileName/realTextureFileName). The headless driver empties it when it ends.
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // A sheet by resource name or full path; its texture is looked up beside the sheet (or from the metadata name
    // through the search paths). False and a log line when the sheet is malformed or the texture is missing; then
    // no frame of it is added. Loading the same sheet again is a no-op that returns true, unless some of its frames
    // were removed meanwhile: those are added again (the ones still there stay as they are).
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // A sheet whose texture is given.
    bool addSpriteFramesWithFile(const std::string& plistFile, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& plistFile) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    // Drops the frames nothing but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFramesFromFile(const std::string& plistFile);
    void removeAll();
    std::size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    bool addFrames(const PlistValue& root, Texture2D* texture, const std::string& sheetPath);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> frames_;
    // Sheet full path -> names of its frames.
    std::unordered_map<std::string, std::unordered_set<std::string>> sheets_;
};

} // namespace engine
