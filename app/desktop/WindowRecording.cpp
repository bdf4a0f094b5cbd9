#include "WindowRecording.h"

#include "CommandLine.h"

#include "engine/base/Printable.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SdlView.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/studio/SceneBinary.h"

#include <SDL2/SDL.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>

using namespace engine;

namespace {

// Watched beside the window's own event handling, which leaves F12 alone.
int watchScreenshotKey(void* recording, SDL_Event* event) {
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F12 && !event->key.repeat)
        static_cast<WindowRecording*>(recording)->onScreenshotKey();
    return 0;
}

std::string crc32Text(const std::string& path) {
    auto bytes = FileUtils::readFile(path);
    if (!bytes) return "";
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", studio::crc32(bytes->data(), bytes->size()));
    return hex;
}

} // namespace

WindowRecording::WindowRecording(const CommandLine& cl, GLView& view, std::uint64_t seed)
    : commandLine_(cl), view_(view), recorder_({seed, view.getFrameSize(), cl.startScreen, cl.flavor}) {
    Director::getInstance()->setInputObserver([this](const ViewInput& input) {
        if (input.kind == ViewInput::Kind::Quit && !quitFrame_) quitFrame_ = frame_;
        recorder_.record(frame_, input, view_);
    });
    std::error_code ec;
    if (cl.outputFolderGiven) FileUtils::createDirectories(std::filesystem::absolute(cl.outputFolder, ec).string());
    SDL_AddEventWatch(watchScreenshotKey, this);
    // A window of another size would draw other pictures than the replay does.
    if (auto* window = dynamic_cast<SdlView*>(&view)) SDL_SetWindowResizable(window->getWindow(), SDL_FALSE);
}

WindowRecording::~WindowRecording() {
    SDL_DelEventWatch(watchScreenshotKey, this);
    if (Director* director = Director::getInstanceIfExists()) director->setInputObserver(nullptr);
}

void WindowRecording::beginFrame() {
    ++frame_;
    insideFrame_ = true;
}

// Keys arrive while a frame reads its input, before it is drawn: the picture is of that frame (of the next one when
// a key came between frames).
void WindowRecording::onScreenshotKey() {
    askPicture(insideFrame_ ? frame_ : frame_ + 1, "shot-" + std::to_string(++screenshots_));
}

void WindowRecording::askPicture(long frame, const std::string& name) {
    recorder_.markScreenshot(frame, name);
    Renderer* renderer = Director::getInstance()->getRenderer();
    if (!commandLine_.outputFolderGiven || !renderer) return;
    std::error_code ec;
    const std::string path = (std::filesystem::absolute(commandLine_.outputFolder, ec) / (name + ".png")).string();
    renderer->requestFrameCapture([this, name, path](Image* picture) {
        if (picture && picture->saveToFile(path)) hashes_.push_back({name + ".png", crc32Text(path)});
        else picturesLost_.push_back(name + ".png");
    });
}

bool WindowRecording::finish(std::string& problem) {
    if (quitFrame_ > 1) {
        // The window was closed: the frame that read it ended the game undrawn, so the last picture is of the frame
        // before, drawn once more from the state it left (the closing frame's input, if any besides, shows too).
        askPicture(quitFrame_ - 1, "end");
        Director::getInstance()->drawScene();
    } else {
        // The game ended on its own (its quit question) after its last frame was drawn: the replay pictures that;
        // the window has no picture of it any more.
        recorder_.markScreenshot(frame_, "end");
    }

    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string file = fs::absolute(commandLine_.recordFile, ec).string();
    const std::string script = recorder_.text();
    if (!FileUtils::writeText(file, script)) {
        problem = "--record: cannot write " + printable(file) + "; the recording follows here instead:\n" + script;
        return false;
    }
    std::printf("recorded %ld frames into %s; replay with: lollipop --headless --script %s\n", frame_,
                printable(file).c_str(), printable(file).c_str());
    if (!commandLine_.outputFolderGiven) return true;

    nlohmann::json summary;
    summary["run"] = "window recording";
    summary["recording"] = file;
    summary["frames"] = frame_;
    summary["frameSize"] = {view_.getFrameSize().width, view_.getFrameSize().height};
    summary["screenshots"] = nlohmann::json::array();
    summary["screenshotHashes"] = nlohmann::json::object();
    for (const auto& [picture, hash] : hashes_) {
        summary["screenshots"].push_back(picture);
        summary["screenshotHashes"][picture] = hash;
    }
    summary["picturesLost"] = picturesLost_;
    const std::string summaryPath = (fs::absolute(commandLine_.outputFolder, ec) / "summary.json").string();
    if (!FileUtils::writeText(summaryPath, summary.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n")) {
        problem = "--out: cannot write " + printable(summaryPath);
        return false;
    }
    if (!picturesLost_.empty()) {
        problem = "--out: " + std::to_string(picturesLost_.size()) + " of the window's pictures could not be written";
        return false;
    }
    return true;
}
