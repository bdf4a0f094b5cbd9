#pragma once
#include "engine/base/Math.h"
#include "engine/testing/InputScript.h"

#include <cstdint>
#include <optional>
#include <string>

// What the desktop program was asked to do.
struct CommandLine {
    engine::Size frameSize{640, 1136};
    bool frameSizeGiven = false;
    bool forceHeadless = false;
    std::string dataFolder;       // the writable folder; default: the XDG data folder
    std::string picturesFolder;   // the public picture folder; default: the XDG pictures folder
    std::string resourceFolder;   // the packaged resources; default: beside the program (ResourceFolder.h)
    std::string outputFolder = "lollipop-run";
    bool outputFolderGiven = false;
    std::string recordFile;       // a window run writes the player's input here, as a script that replays it
    std::string scriptFile;
    std::string screenshotFile;   // a picture of the last frame, headless
    std::string startScreen;      // start on this registered screen instead of the loading screen
    std::string flavor;           // with startScreen: the lollipop's flavour (default: the first one)
    std::uint64_t seed = 0;
    bool seedGiven = false;
    double soakSeconds = 0;       // random input for this long, headless
    std::int64_t soakEvents = 0;  // random input until this many input events, headless
    double runSeconds = 0;        // headless: how long to play when no script is given (0 = the built-in tour)
    bool video = true;
    bool fullRedraw = false;      // draw every frame whole (no damage tracking)
    std::string frameCrcFile;     // headless: a CRC-32 of every frame's picture, one a line
    bool help = false;

    // Parses argv; on a bad argument returns nothing and sets `error`.
    static std::optional<CommandLine> parse(int argc, const char* const* argv, std::string& error);
    static std::string usage(const std::string& program);
    // A script's start line (a recorded session's seed, frame size and first screen) fills in what the command line
    // left out; what it gave wins.
    void takeScriptStart(const engine::InputScript::Start& start);
};
