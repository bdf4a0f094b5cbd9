// Shows a scene file headless and writes a screenshot: scene-view FILE.csb --out picture.png
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/studio/SceneReader.h"
#include "engine/testing/HeadlessDriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* kUsage =
    "usage: scene-view FILE.csb [options]\n"
    "\n"
    "Loads a scene file headless (laid out to the visible size), optionally plays an animation of its timeline,\n"
    "and writes a screenshot.\n"
    "\n"
    "  --size WxH        frame size in pixels (default 640x960); the 640x960 design area is stretched to its aspect\n"
    "  --play NAME       play the timeline's animation NAME from its first frame\n"
    "  --frame N         with --play: show the animation N frames on; without: show timeline frame N\n"
    "  --loop            play the animation looping\n"
    "  --no-layout       keep the root's own size (no layout rules)\n"
    "  --resources DIR   packaged resource folder (default: the build's Resources); search path DIR/studio/\n"
    "  --sheet FILE      load a sprite sheet (.plist) first; may be repeated\n"
    "  --out FILE        write the screenshot there (.png or .jpg)\n"
    "  --help            this text\n";

// A frame_index of -1 means --frame was not given. It has to differ from 0, because without --play
// an explicit --frame 0 moves the timeline to its first frame while -1 leaves it alone.
struct Options {
    std::string file, play, out, resources = LOLLIPOP_RESOURCES;
    std::vector<std::string> sheets;
    Size frame{640, 960};
    int frame_index = -1;
    bool loop = false, layout = true;
};

// Accepts sides from 1 to 8192 and writes size only on success, so a rejected text leaves the
// caller's value as it was.
bool parseSize(const std::string& text, Size& size) {
    int w = 0, h = 0;
    if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 8192 || h > 8192) return false;
    size = {float(w), float(h)};
    return true;
}

// Returns false for an unknown option, a bad number, a second file name or no file name at all;
// main then prints the usage and exits with 2.
bool parseArguments(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value it returns, so the loop doesn't read that value as an option or
        // file name. At the end of the arguments it returns an empty string, which --size and
        // --frame reject.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (a == "--size") {
            if (!parseSize(next(), o.frame)) return false;
        } else if (a == "--play") o.play = next();
        else if (a == "--frame") {
            std::string n = next();
            char* end = nullptr;
            long v = std::strtol(n.c_str(), &end, 10);
            // The empty check is needed because strtol returns 0 for an empty string and leaves
            // end at the terminator, which would pass as frame 0. The test of *end rejects
            // trailing text such as 12x.
            if (n.empty() || *end || v < 0) return false;
            o.frame_index = static_cast<int>(v);
        } else if (a == "--loop") o.loop = true;
        else if (a == "--no-layout") o.layout = false;
        else if (a == "--resources") o.resources = next();
        else if (a == "--sheet") o.sheets.push_back(next());
        else if (a == "--out") o.out = next();
        else if (!a.empty() && a[0] == '-') return false;
        else if (o.file.empty()) o.file = a;
        else return false;
    }
    return !o.file.empty();
}

// The game's design area: 640 × 960 stretched along the long side to the frame's aspect.
void setDesignResolution(GLView& view) {
    Size frame = view.getFrameSize();
    float fit = std::min(frame.width / 640.0f, frame.height / 960.0f);
    view.setDesignResolutionSize(frame.width / fit, frame.height / fit, ResolutionPolicy::NoBorder);
}

} // namespace

int main(int argc, char** argv) {
    // Looked for ahead of the real parsing, so help is shown even when the other arguments are
    // invalid or FILE is left out.
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    Options o;
    if (!parseArguments(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }

    HeadlessDriver::Options driverOptions;
    driverOptions.frameSize = o.frame;
    // Rendering is switched on only when a screenshot is wanted; without --out the run still loads
    // the scene and prints its summary.
    driverOptions.rendering = !o.out.empty();
    HeadlessDriver driver(driverOptions);
    // Must come before the scene is loaded, since the layout rules fit the root to the visible
    // size that follows from this.
    setDesignResolution(driver.view());
    FileUtils& files = FileUtils::getInstance();
    files.setResourceRoot(o.resources);
    files.setSearchPaths({"studio/"});
    // Sheets go in before the scene so their frames are in the cache when it loads. A sheet that
    // fails is reported but doesn't stop the run or change the exit code.
    for (const std::string& sheet : o.sheets)
        if (!SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet))
            std::fprintf(stderr, "cannot load sprite sheet %s\n", sheet.c_str());

    // A path that exists as given is used as it is; otherwise it is a resource name.
    std::string file = std::filesystem::exists(o.file) ? std::filesystem::absolute(o.file).string() : o.file;
    studio::LoadedScene loaded = studio::loadScene(file, o.layout);
    if (!loaded.root) {
        std::fprintf(stderr, "cannot load %s\n", o.file.c_str());
        return 1;
    }
    Scene* scene = Scene::create();
    scene->addChild(loaded.root.get());
    driver.director().runWithScene(scene);
    // This step runs before the timeline is attached, so it can't use up a frame of the animation.
    driver.step();

    if (loaded.timeline) {
        // The timeline is run as an action on the root, which is how the driver's steps below come
        // to advance it.
        loaded.root->runAction(loaded.timeline.get());
        if (!o.play.empty()) {
            if (!loaded.timeline->play(o.play, o.loop)) {
                std::fprintf(stderr, "no animation named %s\n", o.play.c_str());
                return 1;
            }
            // Playback starts at the first frame and gets there by stepping: --frame 12 runs 12
            // driver steps. With 0, or no --frame, no extra step is made and the first frame is
            // the one shown.
            if (o.frame_index > 0) driver.step(o.frame_index);
        } else if (o.frame_index >= 0) {
            loaded.timeline->gotoFrameAndPause(o.frame_index);
        }
    } else if (!o.play.empty()) {
        std::fprintf(stderr, "%s has no timeline\n", o.file.c_str());
        return 1;
    }
    // Read after the stepping or jump above and just before the pause, so the number printed
    // belongs to the pose that is drawn.
    std::string frameNote = loaded.timeline ? ", frame " + std::to_string(loaded.timeline->getCurrentFrame()) : "";
    // Draw the pose reached, without moving on.
    if (loaded.timeline) loaded.timeline->pause();
    driver.step();
    std::printf("%s: %zu nodes at the root, visible size %.0fx%.2f%s\n", o.file.c_str(),
                loaded.root->getChildrenCount(), driver.director().getVisibleSize().width,
                driver.director().getVisibleSize().height,
                frameNote.c_str());
    // Comes after the last step, so the picture shows the paused pose.
    if (!o.out.empty() && !driver.screenshot(o.out)) {
        std::fprintf(stderr, "cannot write %s\n", o.out.c_str());
        return 1;
    }
    return 0;
}
