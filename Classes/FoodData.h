#pragma once
#include "engine/base/RefPtr.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class Node;
}

// The one record of the lollipop being made: its flavour, the decoration chosen per category, the stick picture
// of each saved lollipop and the file name the lollipop being decorated is saved under; and the resource paths
// (relative to the "studio/" search path) that follow from the flavour. Static only; main thread only.
class FoodData {
public:
    static std::vector<std::string> flavorNames; // the eight flavours, in basket order
    static std::string flavor;
    static std::string saveFileName;                        // in the writable folder: "candy0.png" .. "candy2.png"
    static std::map<std::string, engine::RefPtr<engine::Node>> decorations;
    static std::map<std::string, std::string> stickPath;    // "candy0" .. "candy2" -> stick picture

    static const std::vector<std::string>& getAllFlavor() { return flavorNames; }
    static const std::string& getFlavor() { return flavor; }
    // A name that is not one of the eight flavours is refused with a log line (the flavour stays).
    static void setFlavor(const std::string& name);
    // The saved lollipops, "candy0" .. "candy2": their places in the scene files and their keys in stickPath.
    static constexpr int kSavedLollipops = 3;
    static std::string lollipopName(int index);
    // The one place a saved lollipop's picture file is named: lollipopName + ".png", in the writable folder.
    static std::string savedPictureFile(const std::string& lollipop);
    static const std::string& getSaveFileName() { return saveFileName; }
    // A plain file name; one with a folder in it is refused with a log line.
    static void setSaveFileName(const std::string& name);

    // "PNG/2/bowl_<flavour>1.png" .. 3: the ingredients landing in the bowl.
    static std::vector<std::string> getInbowlPath();
    // "PNG/2/bowl_<flavour>4.png".
    static std::string getFlavorParticlePath();
    // "PNG/3/<flavour>_stir1.png" .. 4: the batter while stirring.
    static std::vector<std::string> getMixPath();
    // "PNG/5/<flavour>0.png", "PNG/5/<flavour>1.png": before and after freezing.
    static std::vector<std::string> getFrozenPaths();
    // "PNG/6/<flavour>.png": the plain frozen lollipop.
    static std::string getDecorationCandy();
    // Item n of a category: "PNG/8/<c>/<c><n>.png"; for "candy1", "PNG/8/candy1/candy<n>.png" followed by the
    // pieces "PNG/8/candy1/candy<n>_<i>.png" (i = 0 .. 6) that the sprite-frame cache holds.
    static std::vector<std::string> getDecorationPath(const std::string& category, int n);
    // The icons of a category's strip: "ui/decorate/no.png" (except for "candy1"), then
    // "PNG/icon/<c>/<c><i>.png" for each file of the packaged folder "PNG/icon/<c>".
    static std::vector<std::string> getIconPath(const std::string& category);
    // The stick recorded for a saved lollipop ("candy0"), or "PNG/6/stick.png".
    static std::string getStickPath(const std::string& name);
    static void saveStickPath(const std::string& name, const std::string& path);

    // Keeps `node` (one reference) as the category's decoration, releasing the one it replaces. A null node
    // removes the category's decoration.
    static void addDecoration(const std::string& category, engine::Node* node);
    static engine::Node* getDecoration(const std::string& category);
    static void eraseDecoration(const std::string& category);
    static void clearDecoration();

    // A new game: the previous lollipop pictures are deleted, the save file name is "candy0.png" and every
    // lollipop has the default stick.
    static void initData();

    static constexpr const char* kDefaultStick = "PNG/6/stick.png";
};
