/*
 * Keeps what the screens share about the current lollipop in static members: its flavour, the file
 * its picture is saved to, the stick of each saved lollipop and the decoration nodes. The path
 * functions build their strings from the flavour at the time of the call, so a list fetched
 * earlier keeps the old one. initData resets the pictures, the save file and the sticks, but
 * leaves the flavour and the decorations alone.
 */
#include "FoodData.h"

#include "systemfunction/FilePathUtil.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace {
constexpr const char* kTag = "FoodData";
} // namespace

// Index 0 gives "candy0", which serves as the key in `stickPath`, as the stem of the picture file
// and as the node name the eating screen looks up.
std::string FoodData::lollipopName(int index) { return "candy" + std::to_string(index); }

std::string FoodData::savedPictureFile(const std::string& lollipop) { return lollipop + ".png"; }

std::vector<std::string> FoodData::flavorNames{"strawberry", "banana",    "grapes",    "oranges",
                                               "cherry",     "raspberry", "chocolate", "watermelon"};
std::string FoodData::flavor = "strawberry";
std::string FoodData::saveFileName = FoodData::savedPictureFile(FoodData::lollipopName(0));
// The references keep a node alive until its entry is replaced, erased or cleared, even if its
// parent has let it go.
std::map<std::string, engine::RefPtr<engine::Node>> FoodData::decorations;
std::map<std::string, std::string> FoodData::stickPath;

// The flavour is pasted into picture paths, so a name outside `flavorNames` is refused and the old
// one stays.
void FoodData::setFlavor(const std::string& name) {
    if (std::find(flavorNames.begin(), flavorNames.end(), name) == flavorNames.end()) {
        engine::log::warn(kTag, "unknown flavour \"" + name + "\" ignored; the flavour stays " + flavor);
        return;
    }
    flavor = name;
}

void FoodData::setSaveFileName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        engine::log::warn(kTag, "not a plain file name: \"" + name + "\"; the save file stays " + saveFileName);
        return;
    }
    saveFileName = name;
}

std::vector<std::string> FoodData::getInbowlPath() {
    std::vector<std::string> paths;
    for (int i = 1; i <= 3; ++i) paths.push_back("PNG/2/bowl_" + flavor + std::to_string(i) + ".png");
    return paths;
}

// Number 4 of the bowl series; getInbowlPath returns 1 to 3.
std::string FoodData::getFlavorParticlePath() { return "PNG/2/bowl_" + flavor + "4.png"; }

std::vector<std::string> FoodData::getMixPath() {
    std::vector<std::string> paths;
    for (int i = 1; i <= 4; ++i) paths.push_back("PNG/3/" + flavor + "_stir" + std::to_string(i) + ".png");
    return paths;
}

std::vector<std::string> FoodData::getFrozenPaths() {
    return {"PNG/5/" + flavor + "0.png", "PNG/5/" + flavor + "1.png"};
}

std::string FoodData::getDecorationCandy() { return "PNG/6/" + flavor + ".png"; }

// ("stick", 2) gives just "PNG/8/stick/stick2.png"; ("candy1", 3) gives "PNG/8/candy1/candy3.png"
// first, then its pieces.
std::vector<std::string> FoodData::getDecorationPath(const std::string& category, int n) {
    const std::string folder = "PNG/8/" + category + "/";
    if (category != "candy1") return {folder + category + std::to_string(n) + ".png"};

    // A multi-piece candy: its pieces are frames of a sprite sheet the decoration screen has loaded.
    const std::string candy = folder + "candy" + std::to_string(n);
    std::vector<std::string> paths{candy + ".png"};
    const engine::SpriteFrameCache& frames = engine::SpriteFrameCache::getInstance();
    for (int i = 0; i <= 6; ++i) {
        std::string piece = candy + "_" + std::to_string(i) + ".png";
        // Numbers without a loaded frame are skipped, so the list may hold the whole picture
        // alone.
        if (frames.getSpriteFrameByName(piece)) paths.push_back(std::move(piece));
    }
    return paths;
}

// The "none" icon shifts the rest by one: entry 1 is file 0, except for "candy1", where entry 0
// is. The file count serves as the range, so files must be numbered from 0 without gaps.
std::vector<std::string> FoodData::getIconPath(const std::string& category) {
    std::vector<std::string> paths;
    if (category != "candy1") paths.push_back("ui/decorate/no.png");
    const std::string dir = "PNG/icon/" + category;
    const int count = FilePathUtil::getFileNum(dir);
    for (int i = 0; i < count; ++i) paths.push_back(dir + "/" + category + std::to_string(i) + ".png");
    return paths;
}

std::string FoodData::getStickPath(const std::string& name) {
    // Looked up with find, as operator[] would add an empty path for an unknown name.
    auto it = stickPath.find(name);
    return it != stickPath.end() ? it->second : kDefaultStick;
}

void FoodData::saveStickPath(const std::string& name, const std::string& path) { stickPath[name] = path; }

void FoodData::addDecoration(const std::string& category, engine::Node* node) {
    if (!node) {
        eraseDecoration(category);
        return;
    }
    decorations[category] = node; // RefPtr keeps the new one before it lets the old one go
}

// The caller gets a borrowed pointer, or null if nothing is recorded.
engine::Node* FoodData::getDecoration(const std::string& category) {
    auto it = decorations.find(category);
    return it != decorations.end() ? it->second : nullptr;
}

void FoodData::eraseDecoration(const std::string& category) {
    auto it = decorations.find(category);
    if (it == decorations.end()) return;
    engine::RefPtr<engine::Node> node = std::move(it->second); // let go after the record no longer names it
    decorations.erase(it);
}

void FoodData::clearDecoration() {
    auto kept = std::move(decorations); // emptied first: a node's destructor may look at the record
    // A moved-from map has no guaranteed content, so it is cleared explicitly.
    decorations.clear();
    kept.clear();
}

void FoodData::initData() {
    const std::string writable = engine::FileUtils::getInstance().getWritablePath();
    for (int i = 0; i < kSavedLollipops; ++i) {
        const std::string picture = writable + savedPictureFile(lollipopName(i));
        // A picture that can't be deleted is logged and the reset carries on.
        if (engine::FileUtils::fileExistsAt(picture) && !engine::FileUtils::removeFile(picture))
            engine::log::warn(kTag, "could not delete the old picture " + picture);
    }
    saveFileName = savedPictureFile(lollipopName(0));
    stickPath.clear();
    for (int i = 0; i < kSavedLollipops; ++i) stickPath[lollipopName(i)] = kDefaultStick;
}
