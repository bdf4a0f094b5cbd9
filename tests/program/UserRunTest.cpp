// The program as a user starts it: no display, no sound device, and none of the variables the rest of the suite
// sets (SDL_AUDIODRIVER, LOLLIPOP_HEADLESS). Each run gets a clean environment of its own, so what the test main
// sets for the other tests cannot hide a path users take.
#include "Golden.h"
#include "ProgramRun.h"
#include "TestTools.h"

#include "engine/base/RefPtr.h"
#include "engine/render/Image.h"

#include "engine/studio/SceneBinary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace engine;

namespace {

nlohmann::json readSummary(const std::string& path) {
    auto summary = nlohmann::json::parse(readAll(path), nullptr, false);
    return summary.is_discarded() ? nlohmann::json::object() : summary;
}

// The measured figures of every screen met are there and make sense (what they are depends on the machine: only
// that they are figures at all is checked).
void expectSaneScreenFigures(const nlohmann::json& summary, const std::vector<std::string>& screensMet) {
    std::vector<std::string> measured;
    for (const auto& figures : summary["screenFigures"]) {
        const std::string screen = figures.value("screen", std::string());
        measured.push_back(screen);
        EXPECT_GT(figures.value("frames", 0), 0) << screen;
        const auto& drawCalls = figures["drawCalls"];
        EXPECT_GT(drawCalls.value("median", 0), 0) << screen;
        EXPECT_GE(drawCalls.value("most", 0), drawCalls.value("median", 0)) << screen;
        for (const char* which : {"median", "worst"}) {
            const auto& cpu = figures["cpuMs"][which];
            const double total = cpu.value("total", -1.0);
            const double parts = cpu.value("update", -1.0) + cpu.value("walk", -1.0) + cpu.value("submit", -1.0);
            EXPECT_GT(total, 0) << screen << " " << which;
            for (const char* part : {"update", "walk", "submit"}) EXPECT_GE(cpu.value(part, -1.0), 0) << screen << part;
            // Each figure is rounded to the microsecond.
            EXPECT_LE(parts, total + 0.002) << screen << " " << which << ": " << cpu.dump();
        }
        EXPECT_GE(figures["cpuMs"]["worst"].value("total", 0.0), figures["cpuMs"]["median"].value("total", 0.0));
    }
    EXPECT_EQ(measured, screensMet) << "each screen once, in the order met";

    const auto& heap = summary["heap"];
    EXPECT_GT(heap.value("currentBytes", 0ull), 0ull);
    EXPECT_GE(heap.value("peakBytes", 0ull), heap.value("currentBytes", 0ull));
    EXPECT_GT(summary.value("peakResidentKiB", 0l), 0l);
    EXPECT_GT(summary.value("firstFrameMs", 0.0), 0.0);
    EXPECT_TRUE(summary["musicActions"].is_array());
}

// A picture that shows something: more than a few colours (a blank frame has one).
int colourCount(const Image& picture) {
    std::vector<std::uint32_t> seen;
    for (int y = 0; y < picture.getHeight(); y += 4)
        for (int x = 0; x < picture.getWidth(); x += 4) {
            Color4B c = picture.getPixel(x, y);
            std::uint32_t key = (std::uint32_t(c.r) << 16) | (std::uint32_t(c.g) << 8) | c.b;
            if (std::find(seen.begin(), seen.end(), key) == seen.end()) seen.push_back(key);
            if (seen.size() > 64) return static_cast<int>(seen.size());
        }
    return static_cast<int>(seen.size());
}

// The README's run command on a machine without a display: the built-in tour. The seed is fixed so the suite is
// deterministic (the tour finishes for every seed; the seed only picks the flavour and the items).
TEST(UserRunTest, TourAsTheReadmeStartsItDrawsTheWholeGameAndReportsNoErrors) {
    TemporaryFolder folder("user-run");
    Finished run = runProgram({"--no-video", "--seed", "6", "--out", folder.path("out")}, userEnvironment(folder),
                              folder.path("output.txt"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("headless tour: ok; 40 screenshots"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    nlohmann::json summary = readSummary(folder.path("out/summary.json"));
    EXPECT_EQ(summary.value("ok", false), true) << summary.dump(2);
    EXPECT_EQ(summary.value("errorLines", -1), 0);
    EXPECT_EQ(summary.value("drawing", std::string()), "ok");
    ASSERT_EQ(summary["screenshots"].size(), 40u) << summary.dump(2);
    for (const auto& name : summary["screenshots"]) {
        RefPtr<Image> picture = Image::createWithFile(folder.path("out/" + name.get<std::string>()));
        ASSERT_TRUE(picture) << name;
        EXPECT_GT(colourCount(*picture), 16) << name << " looks blank";
    }
    RefPtr<Image> home = Image::createWithFile(folder.path("out/05-home.png"));
    EXPECT_TRUE(matchesGolden(home.get(), "program", "tour_home_640x1136"));

    // The whole game, from launch to the next lollipop, with a second lollipop decorated from the box.
    std::vector<std::string> screens;
    for (const auto& entry : summary["screens"]) screens.push_back(entry.value("screen", std::string()));
    const std::vector<std::string> played{"LoadingLayer", "HomeLayer",          "AddIngredients",  "MixLayer",
                                          "SpoonedLayer", "FrozenLayer",        "DecorationLayer", "CandyBoxDecoration",
                                          "DecorationLayer", "CandyBoxDecoration", "EatLayer",       "AddIngredients"};
    EXPECT_EQ(screens, played) << summary.dump(2);
    std::vector<std::string> met;
    for (const auto& screen : played)
        if (std::find(met.begin(), met.end(), screen) == met.end()) met.push_back(screen);
    expectSaneScreenFigures(summary, met);
    // The music of every screen, in order, each play named.
    ASSERT_FALSE(summary["musicActions"].empty());
    double last = 0;
    for (const auto& action : summary["musicActions"]) {
        EXPECT_GE(action.value("at", -1.0), last) << action.dump();
        last = action.value("at", -1.0);
        if (action.value("action", std::string()) == "play") {
            EXPECT_FALSE(action.value("name", std::string()).empty());
        }
    }
    int keepsakes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path("home")))
        if (entry.path().extension() == ".jpg") ++keepsakes;
    EXPECT_EQ(keepsakes, 1) << "the keepsake picture goes into the user's pictures folder";
}

// Asking for headless on a machine without a display draws off-screen the same way (a short run is enough).
TEST(UserRunTest, AskedForHeadlessDrawsOffScreen) {
    TemporaryFolder folder("user-run");
    Finished run = runProgram({"--headless", "--no-video", "--seconds", "12", "--screenshot", folder.path("last.png"),
                               "--out", folder.path("out")},
                              userEnvironment(folder), folder.path("output.txt"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("[error]"), std::string::npos) << run.output;
    nlohmann::json summary = readSummary(folder.path("out/summary.json"));
    EXPECT_EQ(summary.value("ok", false), true) << summary.dump(2);
    EXPECT_EQ(summary.value("drawing", std::string()), "ok");
    RefPtr<Image> last = Image::createWithFile(folder.path("last.png"));
    ASSERT_TRUE(last) << run.output;
    EXPECT_GT(colourCount(*last), 16) << "the home screen after 12 s looks blank";
}

// A run can be compared with another: the summary carries a hash of every screenshot, the same script and seed give
// the same hashes, and a hash follows the picture file it names.
TEST(ReplayTest, TheSameScriptTwiceGivesTheSameScreenshotHashes) {
    TemporaryFolder folder("replay");
    std::vector<nlohmann::json> hashes;
    for (const char* run : {"first", "second"}) {
        Finished played = runProgram({"--headless", "--no-video", "--seed", "3", "--script",
                                      LOLLIPOP_SCRIPTS "/loading-home-play.txt", "--out", folder.path(run)},
                                     userEnvironment(folder), folder.path(std::string(run) + ".txt"));
        ASSERT_EQ(played.status, 0) << played.output;
        hashes.push_back(readSummary(folder.path(std::string(run) + "/summary.json"))["screenshotHashes"]);
    }
    ASSERT_EQ(hashes[0].size(), 6u) << hashes[0].dump(2);
    EXPECT_EQ(hashes[0], hashes[1]);
    std::string home = readAll(folder.path("first/home.png"));
    EXPECT_NE(hashes[0]["home.png"], hashes[0]["interlude.png"]) << "different pictures, different hashes";
    char expected[9];
    std::snprintf(expected, sizeof expected, "%08x",
                  studio::crc32(reinterpret_cast<const std::uint8_t*>(home.data()), home.size()));
    EXPECT_EQ(hashes[0]["home.png"], expected);
}

// A session recorded in the window (--record) replays headless from its file alone: the start line gives the seed,
// the frame size and the first screen; two replays draw the same pictures, and the session's screens follow, at the
// recorded size and at another.
TEST(ReplayTest, ARecordedWindowSessionReplaysTheSameTwice) {
    TemporaryFolder folder("replay-recorded");
    std::vector<nlohmann::json> summaries;
    for (std::string run : {"first", "second"}) {
        Finished played = runProgram({"--no-video", "--data", folder.path(run + "-data"), "--script",
                                      LOLLIPOP_SCRIPTS "/recorded-add-ingredients.txt", "--out", folder.path(run)},
                                     userEnvironment(folder), folder.path(run + ".txt"));
        ASSERT_EQ(played.status, 0) << played.output;
        summaries.push_back(readSummary(folder.path(run + "/summary.json")));
    }
    const nlohmann::json& first = summaries[0];
    EXPECT_EQ(first.value("seed", 0), 5);
    EXPECT_EQ(first["frameSize"], nlohmann::json::array({640, 1136}));
    std::vector<std::string> screens;
    for (const auto& entry : first["screens"]) screens.push_back(entry.value("screen", std::string()));
    EXPECT_EQ(screens, (std::vector<std::string>{"AddIngredients", "MixLayer"})) << first.dump(2);
    ASSERT_EQ(first["screenshotHashes"].size(), 5u) << first.dump(2);
    EXPECT_EQ(first["screenshotHashes"], summaries[1]["screenshotHashes"]);
    EXPECT_NE(first["screenshotHashes"]["shot-1.png"], first["screenshotHashes"]["end.png"]);

    // A frame given on the command line wins over the recorded one: the same session, pictured smaller (touches are
    // recorded in design units), plays the same screens at the same moments with the same sounds.
    Finished small = runProgram({"--no-video", "--frame", "320x568", "--data", folder.path("small-data"), "--script",
                                 LOLLIPOP_SCRIPTS "/recorded-add-ingredients.txt", "--out", folder.path("small")},
                                userEnvironment(folder), folder.path("small.txt"));
    ASSERT_EQ(small.status, 0) << small.output;
    nlohmann::json smaller = readSummary(folder.path("small/summary.json"));
    EXPECT_EQ(smaller["frameSize"], nlohmann::json::array({320, 568}));
    EXPECT_EQ(smaller["screens"], first["screens"]);
    EXPECT_EQ(smaller["effects"], first["effects"]);
}

// The window build recording a session under a virtual display, ended as a closed window ends it (SDL takes SIGTERM
// for a request to quit) once the window shows and, when `screenshot` is given, once F12's picture of a frame is
// written there (so frames are surely running, however busy the machine). The status and what it printed.
std::string windowRun(const TemporaryFolder& folder, const std::string& name, const std::string& arguments,
                      const std::string& screenshot = "") {
    const std::string output = folder.path(name + ".txt");
    const std::string session =
        "'" LOLLIPOP_PROGRAM "' " + arguments + " > '" + output + "' 2>&1 & pid=$!; "
        "for i in $(seq 1 1200); do xdotool search --name lollipop > /dev/null 2>&1 && break; sleep 0.1; done; "
        "sleep 1; " +
        (screenshot.empty() ? std::string()
                            : "xdotool mousemove 400 650 key F12; for i in $(seq 1 1200); do [ -e '" + screenshot +
                                  "' ] && break; sleep 0.1; done; sleep 0.5; ") +
        "kill -TERM $pid; wait $pid; echo $? > '" + folder.path(name + ".status") + "'";
    const std::string sessionFile = folder.path(name + ".sh");
    std::ofstream(sessionFile) << session << "\n";
    // Leak checking is off for the window run only, as in the window tests: the X11 and desktop-bus libraries SDL
    // opens for a window keep one-off allocations of their own; headless runs keep it.
    const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" env -u LOLLIPOP_HEADLESS "
                                "SDL_AUDIODRIVER=dummy '" LOLLIPOP_SOURCE_DIR "/tests/support/with-virtual-display.sh' "
                                "800x1300x24 sh '" + sessionFile + "'";
    // The program's own status, as the session wrote it down (the display's wrapper may say something of its own).
    std::system(command.c_str());
    std::string status = readAll(folder.path(name + ".status"));
    if (!status.empty() && status.back() == '\n') status.pop_back();
    return "status " + (status.empty() ? std::string("unknown") : status) + "\n" + readAll(output);
}

bool windowToolsInstalled() {
    return std::system("command -v Xvfb > /dev/null 2>&1 && command -v xdotool > /dev/null 2>&1") == 0;
}

// The pixels of two pictures of one frame, the window's and the replay's: none apart by more than one step (the
// window's and the off-screen frame buffer blend a few pixels one step apart), and few apart at all (another frame
// differs in thousands).
void expectTheSameFrame(const std::string& windowPicture, const std::string& replayPicture) {
    RefPtr<Image> shown = Image::createWithFile(windowPicture);
    RefPtr<Image> replayed = Image::createWithFile(replayPicture);
    ASSERT_TRUE(shown && replayed) << windowPicture << " " << replayPicture;
    ASSERT_EQ(shown->getWidth(), replayed->getWidth());
    ASSERT_EQ(shown->getHeight(), replayed->getHeight());
    int differing = 0, farApart = 0;
    for (int y = 0; y < shown->getHeight(); ++y)
        for (int x = 0; x < shown->getWidth(); ++x) {
            Color4B a = shown->getPixel(x, y), b = replayed->getPixel(x, y);
            int apart = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            differing += apart > 0;
            farApart += apart > 1;
        }
    EXPECT_EQ(farApart, 0) << differing << " pixels differ in " << replayPicture;
    EXPECT_LT(differing, shown->getWidth() * shown->getHeight() / 1000) << "another frame than the window's: "
                                                                         << replayPicture;
}

TEST(WindowRecordingTest, AWindowSessionReplaysHeadlessToTheWindowsPictures) {
    if (!windowToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is missing: the window build cannot be driven here";
    TemporaryFolder folder("window-record");
    const std::string session = folder.path("session.txt");
    std::string ran = windowRun(folder, "window",
                                "--seed 4 --screen HomeLayer --data '" + folder.path("data") + "' --record '" + session +
                                    "' --out '" + folder.path("window") + "'",
                                folder.path("window/shot-1.png"));
    ASSERT_EQ(ran.rfind("status 0\n", 0), 0u) << ran;
    const std::string script = readAll(session);
    // The window opened at the largest phone shape on the 800 x 1300 display, less the usual title bar and borders.
    EXPECT_NE(script.find("\nstart seed 4 frame 713x1266 screen HomeLayer\n"), std::string::npos) << script;
    ASSERT_NE(script.find(" screenshot shot-1\n"), std::string::npos) << script;
    ASSERT_NE(script.find(" screenshot end\n"), std::string::npos) << script;
    nlohmann::json window = readSummary(folder.path("window/summary.json"));
    EXPECT_EQ(window["screenshotHashes"].size(), 2u) << window.dump(2);

    Finished replay = runProgram({"--no-video", "--data", folder.path("replay-data"), "--script", session, "--out",
                                  folder.path("replay")},
                                 userEnvironment(folder), folder.path("replay.txt"));
    ASSERT_EQ(replay.status, 0) << replay.output;
    for (const char* picture : {"shot-1.png", "end.png"})
        expectTheSameFrame(folder.path(std::string("window/") + picture), folder.path(std::string("replay/") + picture));
}

TEST(WindowRecordingTest, ARecordingThatCannotBeWrittenIsPrintedAndTheRunFails) {
    if (!windowToolsInstalled()) GTEST_SKIP() << "Xvfb or xdotool is missing: the window build cannot be driven here";
    TemporaryFolder folder("window-record");
    // A folder stands where the recording should go: renaming the finished file onto it fails.
    std::filesystem::create_directories(folder.path("taken"));
    std::string ran = windowRun(folder, "window",
                                "--seed 4 --screen HomeLayer --data '" + folder.path("data") + "' --record '" +
                                    folder.path("taken") + "'");
    EXPECT_EQ(ran.rfind("status 1\n", 0), 0u) << ran;
    EXPECT_NE(ran.find("--record: cannot write"), std::string::npos) << ran;
    EXPECT_NE(ran.find("start seed 4 frame 713x1266 screen HomeLayer"), std::string::npos)
        << "the recording is not lost: " << ran;
}

// A machine whose GL cannot be had (here: EGL finds no driver): the run says it cannot draw and fails. With the
// video on, the encoder that started before GL is stopped and leaves nothing behind.
TEST(UserRunFailure, EmptyValuesAreRefusedNotTakenAsAbsent) {
    // An empty --data would otherwise be the player's real folder.
    TemporaryFolder folder("user-run");
    for (const char* option : {"--data", "--pictures", "--screen", "--out", "--script"}) {
        Finished run = runProgram({"--headless", "--no-video", option, ""}, userEnvironment(folder),
                                  folder.path("output.txt"));
        EXPECT_EQ(run.status, 2) << option << ": " << run.output;
        EXPECT_NE(run.output.find(std::string(option) + " needs a value, not an empty word"), std::string::npos)
            << run.output;
    }
}

TEST(UserRunFailure, OptionsThatCannotAllHoldOrNumbersWrittenOtherwiseAreRefused) {
    TemporaryFolder folder("user-run");
    const std::string script = folder.write("play.txt", "wait 1\n");
    const std::vector<std::vector<std::string>> cases = {
        {"--script", script, "--seconds", "1"},
        {"--script", script, "--soak-events", "10"},
        {"--seconds", "1", "--soak", "5"},
        {"--frame", "1e3x1e3", "--seconds", "1"},
    };
    for (const auto& arguments : cases) {
        std::vector<std::string> all = {"--headless", "--no-video", "--out", folder.path("out")};
        all.insert(all.end(), arguments.begin(), arguments.end());
        Finished run = runProgram(all, userEnvironment(folder), folder.path("output.txt"));
        EXPECT_EQ(run.status, 2) << arguments[0] << " " << arguments[2] << ": " << run.output;
    }
}

TEST(UserRunFailure, ARunThatCannotDrawFails) {
    for (const bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "no video");
        TemporaryFolder folder("user-run");
        std::vector<std::string> environment = userEnvironment(folder);
        environment.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=" + folder.path("no-such-driver.json"));
        std::vector<std::string> arguments = {"--out", folder.path("out")};
        if (!video) arguments.insert(arguments.begin(), "--no-video");
        Finished run = runProgram(arguments, environment, folder.path("output.txt"));

        EXPECT_NE(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("FAILED"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("cannot draw"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.find("video"), std::string::npos) << "the failure is the drawing's: " << run.output;
        nlohmann::json summary = readSummary(folder.path("out/summary.json"));
        EXPECT_EQ(summary.value("ok", true), false) << summary.dump(2);
        EXPECT_NE(summary.value("drawing", std::string("ok")), "ok");
        EXPECT_FALSE(std::filesystem::exists(folder.path("out/run.mp4")));
        EXPECT_FALSE(std::filesystem::exists(folder.path("out/run.mp4.part")));
    }
}

// A machine without ffmpeg plays the run whole, without a video and without a failure, and says why there is none.
TEST(UserRunTest, WithoutAnEncoderTheRunHasNoVideoAndNoFailure) {
    TemporaryFolder folder("user-run");
    std::filesystem::create_directories(folder.path("bin"));
    std::vector<std::string> environment = userEnvironment(folder);
    environment[1] = "PATH=" + folder.path("bin"); // nothing to run there
    Finished run = runProgram({"--headless", "--screen", "HomeLayer", "--seconds", "1", "--out", folder.path("out")},
                              environment, folder.path("output.txt"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ffmpeg could not be started"), std::string::npos) << "the user learns why: " << run.output;
    nlohmann::json summary = readSummary(folder.path("out/summary.json"));
    EXPECT_EQ(summary.value("ok", false), true) << summary.dump(2);
    EXPECT_EQ(summary.value("video", std::string("?")), "");
    EXPECT_FALSE(std::filesystem::exists(folder.path("out/run.mp4")));
    EXPECT_FALSE(std::filesystem::exists(folder.path("out/run.mp4.part")));
}

// Every music action, in order with its simulated time: the home screen's music plays at its first frame, pauses
// when the game goes to the background (at the next frame after 2 s) and resumes when it comes back 3 s later.
TEST(RunSummaryTest, MusicActionsComeInOrderWithTheirTimes) {
    TemporaryFolder folder("run-summary");
    Finished run = runProgram({"--headless", "--no-video", "--seed", "3", "--screen", "HomeLayer", "--script",
                               LOLLIPOP_SCRIPTS "/music-background.txt", "--out", folder.path("out")},
                              userEnvironment(folder), folder.path("output.txt"));
    ASSERT_EQ(run.status, 0) << run.output;
    nlohmann::json summary = readSummary(folder.path("out/summary.json"));
    const double frame = 1.0 / 60;
    struct Action {
        std::string action, name;
        double at;
    };
    const std::vector<Action> expected{{"stop", "", frame},
                                       {"play", "sound/Happy Guitars.mp3", frame},
                                       {"pause", "", 2 + 2 * frame},
                                       {"resume", "", 5 + 3 * frame}};
    const auto& actions = summary["musicActions"];
    ASSERT_EQ(actions.size(), expected.size()) << actions.dump(2);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actions[i].value("action", std::string()), expected[i].action) << i;
        EXPECT_EQ(actions[i].value("name", std::string()), expected[i].name) << i;
        EXPECT_NEAR(actions[i].value("at", -1.0), expected[i].at, 1e-6) << i;
    }
    EXPECT_EQ(summary["music"], nlohmann::json::array({"sound/Happy Guitars.mp3"})) << "the older key stays as it was";
    // The 3 s in the background draw no frames: they are not the home screen's.
    ASSERT_EQ(summary["screenFigures"].size(), 1u);
    EXPECT_EQ(summary["screenFigures"][0].value("frames", 0), summary.value("frames", -1));
    EXPECT_LE(summary.value("frames", 0), std::lround(summary.value("seconds", 0.0) * 60) - 179);
    expectSaneScreenFigures(summary, {"HomeLayer"});
}

// The video: 30 frames a second, every 2nd of the game's 60, as long as the run played.
TEST(VideoRunTest, TheVideoHasThirtyFramesASecondForAsLongAsTheRunPlayed) {
    if (!std::filesystem::exists("/usr/bin/ffmpeg") || !std::filesystem::exists("/usr/bin/ffprobe"))
        GTEST_SKIP() << "no ffmpeg on this machine";
    TemporaryFolder folder("video-run");
    Finished run = runProgram({"--headless", "--frame", "320x480", "--screen", "HomeLayer", "--seconds", "3", "--out",
                               folder.path("out")},
                              userEnvironment(folder), folder.path("output.txt"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("and a video"), std::string::npos) << run.output;
    nlohmann::json summary = readSummary(folder.path("out/summary.json"));
    EXPECT_EQ(summary.value("video", std::string()), "run.mp4");

    Finished probed = runCommand({"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                  "-show_entries", "stream=r_frame_rate,nb_read_frames,duration,width,height", "-of",
                                  "json", "file:" + folder.path("out/run.mp4")},
                                 userEnvironment(folder), folder.path("probe.txt"));
    ASSERT_EQ(probed.status, 0) << probed.output;
    nlohmann::json stream = nlohmann::json::parse(probed.output, nullptr, false)["streams"][0];
    ASSERT_TRUE(stream.is_object()) << probed.output;
    EXPECT_EQ(stream.value("r_frame_rate", std::string()), "30/1");
    EXPECT_EQ(stream.value("width", 0), 320);
    EXPECT_EQ(stream.value("height", 0), 480);
    const int gameFrames = summary.value("frames", 0);
    EXPECT_EQ(std::stoi(stream.value("nb_read_frames", std::string("0"))), (gameFrames + 1) / 2);
    // One video frame stands for two game frames: the lengths differ by at most one game frame.
    EXPECT_NEAR(std::stod(stream.value("duration", std::string("0"))), summary.value("seconds", 0.0), 1.0 / 60 + 1e-3);
}

// An encoder that fails is a failed run that says so: one that stops taking frames early (a short video), one
// that takes them all and fails, one that ends well but leaves no video, and a video that cannot be put in place
// (a folder has its name). The video is made under a name of its own: none is left half-made. Each stand-in takes
// ffmpeg's place in PATH; the last one writes what it gets, as a working ffmpeg.
TEST(VideoRunFailure, AFailedOrShortVideoFailsTheRunWithAClearMessage) {
    struct Case {
        const char* name;
        const char* encoder; // what the stand-in does with the frames
        bool folderInTheWay;
        int status;
        const char* message;
    };
    const char* const writesItsInput = "for a; do last=$a; done; /bin/cat > \"${last#file:}\"";
    const Case cases[] = {
        {"short", "/usr/bin/head -c 100000 > /dev/null", false, 1, "is short: ffmpeg stopped taking frames after"},
        {"failing", "/bin/cat > /dev/null; exit 1", false, 1, "ffmpeg could not make the video"},
        {"no-file", "/bin/cat > /dev/null", false, 1, "ffmpeg could not make the video"},
        {"folder-in-the-way", writesItsInput, true, 1, "could not put the video in place as"},
        {"working", writesItsInput, false, 0, "and a video"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder("video-failure");
        const std::string encoder = folder.write("bin/ffmpeg", std::string("#!/bin/sh\n") + c.encoder + "\n");
        std::filesystem::permissions(encoder, std::filesystem::perms::owner_all);
        if (c.folderInTheWay) std::filesystem::create_directories(folder.path("out/run.mp4"));
        std::vector<std::string> environment = userEnvironment(folder);
        environment[1] = "PATH=" + folder.path("bin") + ":/usr/bin:/bin";
        Finished run = runProgram({"--headless", "--frame", "320x480", "--screen", "HomeLayer", "--seconds", "2",
                                   "--out", folder.path("out")},
                                  environment, folder.path("output.txt"));
        EXPECT_EQ(run.status, c.status) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        nlohmann::json summary = readSummary(folder.path("out/summary.json"));
        EXPECT_EQ(summary.value("ok", !c.status), c.status == 0) << c.name;
        EXPECT_EQ(summary.value("video", std::string("?")), c.status == 0 ? "run.mp4" : "") << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.path("out/run.mp4.part"))) << c.name;
        if (c.status == 0) {
            // 2 s and the first frame: 121 frames of 320 x 480 RGBA, every 2nd one sent.
            EXPECT_EQ(std::filesystem::file_size(folder.path("out/run.mp4")), 61u * 320 * 480 * 4) << c.name;
        }
    }
}

} // namespace
