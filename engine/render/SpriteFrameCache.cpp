/*
 * Loads sprite sheets into a table of frames by name and remembers, per sheet path, which names
 * came from it. Loading resolves the path, parses the property list, finds the texture and hands
 * both to addFrames(), which checks all frames before it stores one. frames_ and sheets_ can drift
 * apart, since removing one frame by name leaves that name in the sheet's record; a later load
 * notices the gap and reads the file again. Lookups hand out the cache's own frames, not copies.
 */
#include "engine/render/SpriteFrameCache.h"

#include "engine/base/CheckedNumber.h"
#include "engine/base/Log.h"
#include "engine/base/Printable.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

#include <cmath>
#include <vector>

namespace engine {

namespace {
constexpr const char* kTag = "sprite sheet";

// Keeps the trailing slash so a file name can be appended directly; a path without a slash gives
// an empty folder.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

// A dot counts only after the last slash: "ui.v2/sheet" comes back unchanged, while
// "ui/sheet.plist" gives "ui/sheet".
std::string withoutExtension(const std::string& path) {
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
    return path.substr(0, dot);
}

// One frame as the sheet describes it.
struct FrameEntry {
    std::string name;
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// Reads one frame dict of format 1, 2 or 3; nullopt with `error` set when malformed.
std::optional<FrameEntry> readFrame(const std::string& name, const PlistValue& dict, std::int64_t format,
                                    std::string& error) {
    FrameEntry entry;
    entry.name = name;
    // Formats 1 and 2 share one set of keys; format 3 renames them and adds aliases.
    const bool v3 = format == 3;
    auto rect = plist::parseRect(dict.getString(v3 ? "textureRect" : "frame"));
    auto offset = plist::parseVec2(dict.getString(v3 ? "spriteOffset" : "offset"));
    auto source = plist::parseSize(dict.getString(v3 ? "spriteSourceSize" : "sourceSize"));
    if (!rect || !offset || !source) {
        error = "frame \"" + name + "\" has a malformed rectangle, offset or source size";
        return std::nullopt;
    }
    if (rect->size.width <= 0 || rect->size.height <= 0 || source->width <= 0 || source->height <= 0) {
        error = "frame \"" + name + "\" has an empty size";
        return std::nullopt;
    }
    entry.rect = *rect;
    entry.offset = *offset;
    entry.originalSize = *source;
    // Format 1 frames are taken as unrotated even if the key is present.
    entry.rotated = format >= 2 && dict.getBool(v3 ? "textureRotated" : "rotated");
    if (v3)
        for (const PlistValue& alias : dict.find("aliases") ? dict.find("aliases")->asArray() : PlistValue::Array{})
            if (alias.isString() && !alias.asString().empty()) entry.aliases.push_back(alias.asString());
    return entry;
}

// Width and height swap for a rotated frame: a 30×10 one at (100, 0) covers x 100 to 110 and y 0
// to 30, so a texture 110 wide still holds it. Touching the far edge is allowed.
bool fitsTexture(const FrameEntry& entry, const Texture2D& texture) {
    float w = entry.rotated ? entry.rect.size.height : entry.rect.size.width;
    float h = entry.rotated ? entry.rect.size.width : entry.rect.size.height;
    return entry.rect.origin.x >= 0 && entry.rect.origin.y >= 0 && entry.rect.origin.x + w <= texture.getPixelsWide() &&
           entry.rect.origin.y + h <= texture.getPixelsHigh();
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return instance;
}

// Looks only at the sheet's record, so it stays true after some of the sheet's frames were removed
// by name.
bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistFile) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(plistFile);
    return !full.empty() && sheets_.count(full);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile) {
    return addSpriteFramesWithFile(plistFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, Texture2D* texture) {
    std::string full = FileUtils::getInstance().fullPathForFilename(plistFile);
    if (full.empty()) {
        log::error(kTag, "sheet not found: " + plistFile);
        return false;
    }
    // A sheet with all its names present returns before `texture` is used, so passing another
    // texture does not swap the one its frames show.
    if (auto known = sheets_.find(full); known != sheets_.end()) {
        bool complete = true;
        for (const std::string& name : known->second) complete = complete && frames_.count(name);
        if (complete) return true;
        // Some of its frames were dropped as unused while others are still shown: read it again for those.
    }
    auto root = plist::readFile(full);
    if (!root) return false; // logged
    if (!root->isDict() || !root->find("frames") || !root->find("frames")->isDict()) {
        log::error(kTag, full + " has no \"frames\" dict");
        return false;
    }
    if (!texture) {
        const PlistValue* metadata = root->find("metadata");
        std::string name = metadata ? metadata->getString("realTextureFileName") : std::string{};
        if (name.empty() && metadata) name = metadata->getString("textureFileName");
        std::string file;
        if (name.empty()) {
            file = name = withoutExtension(full) + ".png"; // no name given: the sheet's own name
        } else {
            // Beside the sheet first, then through the search paths.
            std::string besideSheet = folderOf(full) + name;
            file = FileUtils::fileExistsAt(besideSheet) ? besideSheet : name;
        }
        texture = TextureCache::getInstance().addImage(file);
        if (!texture) {
            log::error(kTag, "texture " + name + " of " + full + " is missing or unreadable");
            return false;
        }
    }
    return addFrames(*root, texture, full);
}

// Relies on the caller for a "frames" dict in `root` and a non-null texture; both are used
// unchecked.
bool SpriteFrameCache::addFrames(const PlistValue& root, Texture2D* texture, const std::string& sheetPath) {
    const PlistValue* metadata = root.find("metadata");
    const PlistValue* formatValue = metadata ? metadata->find("format") : nullptr;
    // A sheet that names no format is read as format 2.
    const std::int64_t format = formatValue ? formatValue->asInteger(0) : 2;
    if (format < 1 || format > 3) {
        // formatValue is set here, as a missing one gives 2 and passes the check.
        std::string shown = formatValue->isString() ? "\"" + printable(formatValue->asString()) + "\""
                                                    : numberText(formatValue->asReal(std::nan("")));
        log::error(kTag, sheetPath + ": unsupported sheet format " + shown);
        return false;
    }
    // Read every frame first so a malformed sheet adds nothing.
    std::vector<FrameEntry> entries;
    for (const auto& [name, dict] : root.find("frames")->asDict()) {
        std::string error;
        if (!dict.isDict()) error = "frame \"" + name + "\" is not a dict";
        auto entry = error.empty() ? readFrame(name, dict, format, error) : std::nullopt;
        if (entry && !fitsTexture(*entry, *texture))
            error = "frame \"" + name + "\" lies outside its texture " + texture->getPath();
        if (!error.empty()) {
            log::error(kTag, sheetPath + ": " + error);
            return false;
        }
        // Each failed read leaves text in `error`, so `entry` holds a value here.
        entries.push_back(std::move(*entry));
    }
    // A sheet read again keeps the frames of it that are still there (sprites show them).
    const bool again = sheets_.count(sheetPath) > 0;
    // Creates the record on a first load, which is why `again` is worked out before it.
    auto& names = sheets_[sheetPath];
    auto add = [&](SpriteFrame* frame, const std::string& name) {
        // On a first load a name already in the cache, say from another sheet, is replaced; only a
        // repeated load leaves it alone.
        if (!(again && frames_.count(name))) addSpriteFrame(frame, name);
        names.insert(name);
    };
    for (const FrameEntry& entry : entries) {
        SpriteFrame* frame = SpriteFrame::create(texture, entry.rect, entry.rotated, entry.offset, entry.originalSize);
        if (!frame) continue;
        add(frame, entry.name);
        for (const std::string& alias : entry.aliases)
            add(frame->clone(), alias); // its own frame, so removeUnusedSpriteFrames sees each name's users
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame && !name.empty()) frames_[name] = frame;
}

// The pointer is borrowed: the cache keeps its own reference and takes none for the caller.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { frames_.erase(name); }

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // The cache's own RefPtr accounts for one reference. erase() returns the next element, so
        // the loop steps on only when it keeps one.
        if (it->second->getReferenceCount() == 1) it = frames_.erase(it);
        else ++it;
    }
    // A sheet whose frames are all gone can be loaded again.
    for (auto it = sheets_.begin(); it != sheets_.end();) {
        bool anyLeft = false;
        for (const std::string& name : it->second) anyLeft = anyLeft || frames_.count(name);
        if (anyLeft) ++it;
        else it = sheets_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistFile) {
    std::string full = FileUtils::getInstance().fullPathForFilename(plistFile);
    // When the path no longer resolves, the given string is tried as the key, so a sheet whose
    // file has gone can still be dropped by its full path.
    auto it = sheets_.find(full.empty() ? plistFile : full);
    if (it == sheets_.end()) return;
    for (const std::string& name : it->second) frames_.erase(name);
    sheets_.erase(it);
}

void SpriteFrameCache::removeAll() {
    // Both go together: a leftover sheet record would still report the sheet as loaded with no
    // frames behind it.
    frames_.clear();
    sheets_.clear();
}

} // namespace engine
