#include "engine/testing/InputScript.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/base/CheckedNumber.h"
#include "engine/base/Printable.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/testing/HeadlessDriver.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>

namespace engine {

namespace {

// The longest a single command may take: ten simulated minutes (longer waits are several lines).
constexpr double kMaxCommandSeconds = 600;
// Design units: far beyond any screen, well inside what a float holds exactly enough.
constexpr double kMaxCoordinate = 10000;
// An accelerometer reads a few g at most.
constexpr double kMaxTilt = 16;

const NumberRange kSeconds{0, kMaxCommandSeconds};
const NumberRange kCoordinate{-kMaxCoordinate, kMaxCoordinate};
const NumberRange kTilt{-kMaxTilt, kMaxTilt};
// Frame numbers of `at`: the first frame after launch is 1; a simulated day at 60 frames a second at most.
const NumberRange kFrame{1, 86400 * 60, false, true};
// Touch ids as platforms number their fingers.
const NumberRange kTouchId{-2147483648.0, 2147483647.0, false, true};
const NumberRange kSceneCount{0, 100, false, true};
// A frame a phone or tablet could have, in pixels (as --frame takes it).
const NumberRange kFrameSide{64, 8192, false, true};

// One numeric argument of a command: its name in messages and the values it allows.
struct NumberSlot {
    // Word 0 is the command, so a first argument has index 1; for `touch` word 1 is the phase and
    // X has index 2.
    std::size_t index; // of the word
    const char* name;
    const NumberRange* range;
};

// Every form of every command with numbers, told apart by how many arguments it has. A form's other words are node
// names (or, for screenshot and expect, names checked below).
struct Form {
    const char* command;
    std::size_t arguments;
    std::vector<NumberSlot> numbers;
};

// checkForm() finds an entry by name and argument count together, so two forms of one command must
// differ in their count. `tap` with one argument has no number slots: that word is a node name,
// even when it looks like a number.
const std::vector<Form>& forms() {
    static const std::vector<Form> all{
        {"wait", 1, {{1, "SECONDS", &kSeconds}}},
        {"tap", 2, {{1, "X", &kCoordinate}, {2, "Y", &kCoordinate}}},
        {"tap", 1, {}},
        {"drag", 5,
         {{1, "X1", &kCoordinate}, {2, "Y1", &kCoordinate}, {3, "X2", &kCoordinate}, {4, "Y2", &kCoordinate},
          {5, "SECONDS", &kSeconds}}},
        {"drag", 4, {{2, "X", &kCoordinate}, {3, "Y", &kCoordinate}, {4, "SECONDS", &kSeconds}}},
        {"drag", 3, {{3, "SECONDS", &kSeconds}}},
        {"hold", 3, {{1, "X", &kCoordinate}, {2, "Y", &kCoordinate}, {3, "SECONDS", &kSeconds}}},
        {"hold", 2, {{2, "SECONDS", &kSeconds}}},
        {"tilt", 3, {{1, "X", &kTilt}, {2, "Y", &kTilt}, {3, "Z", &kTilt}}},
        // The frame-exact forms inside `at FRAME ...` (their words counted from the event's name).
        {"touch", 3, {{2, "X", &kCoordinate}, {3, "Y", &kCoordinate}}},
        {"touch", 4, {{2, "X", &kCoordinate}, {3, "Y", &kCoordinate}, {4, "ID", &kTouchId}}},
    };
    return all;
}

// This map also decides which commands checkSyntax() sends to checkForm(). Every command named in
// forms() needs an entry, since checkForm() looks its usage up with at(), which throws for an
// unknown key.
const std::map<std::string, std::string>& usages() {
    static const std::map<std::string, std::string> all{
        {"wait", "wait takes SECONDS"},
        {"tap", "tap takes X Y or a node name"},
        {"drag", "drag takes X1 Y1 X2 Y2 SECONDS, NODE X Y SECONDS or NODE NODE SECONDS"},
        {"hold", "hold takes X Y SECONDS or NODE SECONDS"},
        {"tilt", "tilt takes X Y Z"},
        {"touch", "touch takes down, move, up or cancel, then X Y and an optional ID"},
    };
    return all;
}

// For words parse() has already checked as numbers; the fallback of 0 only keeps the conversion
// free of an error path.
double number(const std::string& word) { return parseNumberText(word).value_or(0); }

// A screenshot name is a path inside the output folder: relative, no "..", no control characters.
bool staysInside(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    // Looks at the name one part at a time between slashes. For "a/../b" the parts start at 0 and
    // 2, and the second is "..", so the name is refused; "a..b" passes because only a whole part
    // counts. After the last part `slash` is the name's size, so `from` moves one past it and ends
    // the loop.
    std::size_t from = 0;
    while (from <= name.size()) {
        std::size_t slash = std::min(name.find('/', from), name.size());
        if (name.compare(from, slash - from, "..") == 0 && slash - from == 2) return false;
        from = slash + 1;
    }
    return true;
}

// A node word of a touch: "NODE", or "NODE@X,Y", a point of the node's own space with its numbers in the
// coordinates' range.
std::string checkNodeWord(const std::string& command, const std::string& word) {
    const std::size_t at = word.find('@');
    if (at == std::string::npos) return "";
    const std::string point = word.substr(at + 1);
    const std::size_t comma = point.find(',');
    if (at == 0 || comma == std::string::npos || !parseNumberText(point.substr(0, comma)) ||
        !parseNumberText(point.substr(comma + 1)))
        return command + ": a point of a node is written NODE@X,Y, not \"" + printable(word) + "\"";
    std::string problem;
    if (!readNumber(point.substr(0, comma), kCoordinate, problem))
        return command + ": X of " + printable(word) + " " + problem;
    if (!readNumber(point.substr(comma + 1), kCoordinate, problem))
        return command + ": Y of " + printable(word) + " " + problem;
    return "";
}

// The node words of a touch command of the form `w` (tap NODE, hold NODE SECONDS, drag NODE ..., drag NODE NODE ...).
std::string checkNodeWords(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    const std::size_t n = w.size() - 1;
    std::vector<std::size_t> nodes;
    if ((c == "tap" && n == 1) || (c == "hold" && n == 2) || (c == "drag" && (n == 3 || n == 4))) nodes.push_back(1);
    if (c == "drag" && n == 3) nodes.push_back(2);
    for (std::size_t i : nodes)
        if (std::string problem = checkNodeWord(c, w[i]); !problem.empty()) return problem;
    return "";
}

// What `wait until` and `repeat until` wait for: `until KIND NAME [within SECONDS]`, from word 1 of `w`.
const char* const kUntilKinds[] = {"screen", "exists", "gone", "visible", "hidden", "sound"};
// The longest they wait when no `within` is given.
constexpr double kDefaultUntilSeconds = 60;

std::string checkUntil(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    const std::string usage = c + " until takes screen CLASS, exists NODE, gone NODE, visible NODE, hidden NODE or "
                                  "sound NAME, then an optional within SECONDS";
    const std::size_t n = w.size() - 1;
    if ((n != 3 && n != 5) || std::find(std::begin(kUntilKinds), std::end(kUntilKinds), w[2]) == std::end(kUntilKinds))
        return usage;
    if (n == 5) {
        if (w[4] != "within" || !parseNumberText(w[5])) return usage;
        std::string problem;
        if (!readNumber(w[5], kSeconds, problem)) return c + " until: SECONDS " + problem;
    }
    return "";
}

// A command with numbers: the form its argument count picks, every number written as one (else the usage) and
// inside its range (else which argument, and what it allows).
std::string checkForm(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    for (const Form& form : forms()) {
        if (c != form.command || w.size() - 1 != form.arguments) continue;
        // All the words are tested as numbers before any range is. `tap 99999 abc` therefore
        // answers with the usage, not with a complaint about X, while `tap 99999 5` names X and
        // its range.
        for (const NumberSlot& slot : form.numbers)
            if (!parseNumberText(w[slot.index])) return usages().at(c);
        for (const NumberSlot& slot : form.numbers) {
            std::string problem;
            if (!readNumber(w[slot.index], *slot.range, problem)) return c + ": " + slot.name + " " + problem;
        }
        return "";
    }
    // Reached when no form of this command has that many arguments.
    return usages().at(c);
}

const std::map<std::string, KeyCode>& keyNames() {
    static const std::map<std::string, KeyCode> all{{"back", KeyCode::Back},   {"menu", KeyCode::Menu},
                                                    {"left", KeyCode::Left},   {"right", KeyCode::Right},
                                                    {"up", KeyCode::Up},       {"down", KeyCode::Down},
                                                    {"enter", KeyCode::Enter}, {"space", KeyCode::Space},
                                                    {"tab", KeyCode::Tab},     {"backtab", KeyCode::BackTab}};
    return all;
}

// The phases of `at FRAME touch PHASE X Y [ID]`, each with the driver's call that queues it.
const std::map<std::string, void (HeadlessDriver::*)(Vec2, int)>& touchPhases() {
    static const std::map<std::string, void (HeadlessDriver::*)(Vec2, int)> all{
        {"down", &HeadlessDriver::touchDown},
        {"move", &HeadlessDriver::touchMove},
        {"up", &HeadlessDriver::touchUp},
        {"cancel", &HeadlessDriver::touchCancel}};
    return all;
}

// Shared by the plain `screenshot` command and the one inside `at`, so both accept the same names.
std::string checkScreenshotName(const std::string& name) {
    return staysInside(name) ? ""
                             : "screenshot: NAME must be a relative path inside the output folder, not \"" +
                                   printable(name) + "\"";
}

// The window leaving and coming back: to the background and back, or the focus lost and gained while shown.
bool isLifeCycleWord(const std::string& word) {
    return word == "background" || word == "foreground" || word == "focus-lost" || word == "focus-gained";
}

void queueLifeCycle(HeadlessDriver& driver, const std::string& word) {
    if (word == "background") driver.enterBackground();
    else if (word == "foreground") driver.enterForeground();
    else if (word == "focus-lost") driver.loseFocus();
    else driver.gainFocus();
}

// `at FRAME EVENT`: one piece of input queued for that frame, or a screenshot of it once drawn.
std::string checkAt(const std::vector<std::string>& w) {
    const std::string usage =
        "at takes FRAME and touch, tilt, key, background, foreground, focus-lost, focus-gained or screenshot";
    if (w.size() < 3) return usage;
    std::string problem;
    if (!parseNumberText(w[1])) return usage;
    if (!readNumber(w[1], kFrame, problem)) return "at: FRAME " + problem;
    std::vector<std::string> event(w.begin() + 2, w.end());
    const std::string& e = event[0];
    std::size_t n = event.size() - 1;
    if (e == "touch") {
        if (n < 1 || !touchPhases().count(event[1])) return usages().at("touch");
        return checkForm(event);
    }
    if (e == "tilt") return checkForm(event);
    if (e == "key")
        return n == 2 && keyNames().count(event[1]) && (event[2] == "down" || event[2] == "up")
                   ? ""
                   : "key takes back, menu, left, right, up, down, enter, space, tab or backtab, then down or up";
    if (isLifeCycleWord(e)) return n == 0 ? "" : e + " takes no argument";
    if (e == "screenshot") return n == 1 ? checkScreenshotName(event[1]) : "screenshot takes a NAME";
    return usage;
}

// `start seed N frame WxH screen NAME flavor F`, each pair optional.
std::string checkStart(const std::vector<std::string>& w) {
    const std::string usage = "start takes pairs of seed N, frame WxH, screen NAME and flavor F";
    // `start` plus whole pairs makes an odd number of words; an even number means a key without
    // its value. This also makes w[i + 1] valid in the loop. `start` alone passes and sets
    // nothing.
    if (w.size() % 2 == 0) return usage;
    std::map<std::string, int> seen;
    for (std::size_t i = 1; i < w.size(); i += 2) {
        const std::string& key = w[i];
        const std::string& value = w[i + 1];
        if (key != "seed" && key != "frame" && key != "screen" && key != "flavor") return usage;
        // The count is read before it is raised: 0 lets the first use of a key through, 1 refuses
        // the second.
        if (seen[key]++) return "start: " + key + " is given twice";
        std::string problem;
        if (key == "seed" && !readUnsigned(value, problem)) return "start: seed N " + problem;
        if (key == "frame") {
            // For "1080x1920" x is 4, so the width is read from "1080" and the height from "1920".
            // start() splits at the same first 'x'.
            auto x = value.find('x');
            if (x == std::string::npos) return "start: frame takes WIDTHxHEIGHT, e.g. 1080x1920";
            if (!readNumber(std::string_view(value).substr(0, x), kFrameSide, problem))
                return "start: frame WIDTH " + problem;
            if (!readNumber(std::string_view(value).substr(x + 1), kFrameSide, problem))
                return "start: frame HEIGHT " + problem;
        }
    }
    return "";
}

// Which argument counts and values each command accepts; checked at parse time so a bad script fails before it runs.
std::string checkSyntax(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    std::size_t n = w.size() - 1;
    if (c == "touch") return "unknown command 'touch' (touches at a frame are written at FRAME touch ...)";
    if ((c == "wait" || c == "repeat") && n >= 1 && w[1] == "until") return checkUntil(w);
    if (c == "repeat") return "repeat takes until and what it waits for (repeat until gone NODE)";
    if (c == "end") return n == 0 ? "" : "end takes no argument";
    if (usages().count(c)) {
        std::string problem = checkForm(w);
        return problem.empty() ? checkNodeWords(w) : problem;
    }
    if (c == "at") return checkAt(w);
    if (c == "start") return checkStart(w);
    if (c == "back" || isLifeCycleWord(c)) return n == 0 ? "" : c + " takes no argument";
    if (c == "key")
        return n == 1 && keyNames().count(w[1])
                   ? ""
                   : "key takes a NAME: back, menu, left, right, up, down, enter, space, tab or backtab";
    if (c == "screenshot") {
        if (n != 1) return "screenshot takes a NAME";
        return checkScreenshotName(w[1]);
    }
    if (c == "expect" && n >= 1 && w[1] == "stack-depth") {
        const std::string usage = "expect stack-depth takes N or at most N";
        bool atMost = n == 4 && w[2] == "at" && w[3] == "most";
        if (n != 2 && !atMost) return usage;
        if (!parseNumberText(w.back())) return usage;
        std::string problem;
        return readNumber(w.back(), kSceneCount, problem) ? "" : "expect stack-depth: N " + problem;
    }
    if (c == "expect") {
        static const std::map<std::string, bool> kinds{{"screen", true}, {"visible", true}, {"hidden", true},
                                                       {"exists", true}, {"sound", true}, {"file", true}};
        if (n != 2 || !kinds.count(w[1]))
            return "expect takes screen CLASS, visible NODE, hidden NODE, exists NODE, sound NAME, file NAME or "
                   "stack-depth N";
        if (w[1] == "file" && !staysInside(w[2]))
            return "expect file: NAME must be a relative path inside the writable folder, not \"" + printable(w[2]) +
                   "\"";
        return "";
    }
    return "unknown command '" + printable(c) + "'";
}

// Splits a line into words at spaces; "a quoted word" keeps its spaces. False on an unclosed quote.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        // A quote counts only where a word starts. Inside a bare word it is an ordinary character,
        // so a"b stays one word, while text directly after a closing quote begins a new word. An
        // empty pair of quotes gives an empty word.
        if (line[i] == '"') {
            std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos) return false;
            words.push_back(line.substr(i + 1, close - i - 1));
            i = close + 1;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return true;
}

// `at FRAME EVENT`: runs the frames before FRAME and queues the event for it, or runs FRAME and takes its picture.
// Empty on success, else what went wrong.
std::string runAt(HeadlessDriver& driver, const std::vector<std::string>& w,
                  const std::function<bool(const std::string&)>& screenshot) {
    const long frame = static_cast<long>(number(w[1]));
    const std::string& e = w[2];
    const long before = e == "screenshot" ? frame : frame - 1; // frames that run before the event
    if (driver.framesRun() > before)
        return "frame " + w[1] + " has run already (the game is at frame " + std::to_string(driver.framesRun()) + ")";
    driver.step(static_cast<int>(before - driver.framesRun()));
    if (e == "screenshot") {
        if (!screenshot || !screenshot(w[3])) return "could not write screenshot " + printable(w[3]);
        return "";
    }
    if (e == "touch") {
        Vec2 at{float(number(w[4])), float(number(w[5]))};
        int id = w.size() > 6 ? static_cast<int>(number(w[6])) : 0;
        (driver.*touchPhases().at(w[3]))(at, id);
        return "";
    }
    if (e == "tilt") {
        driver.tilt({number(w[3]), number(w[4]), number(w[5]), 0});
        return "";
    }
    if (isLifeCycleWord(e)) queueLifeCycle(driver, e);
    else driver.key(keyNames().at(w[3]), w[4] == "down");
    return "";
}

// `wait until KIND NAME [within SECONDS]` and `repeat until ...`: how long they wait at most.
double untilSeconds(const std::vector<std::string>& w) { return w.size() == 6 ? number(w[5]) : kDefaultUntilSeconds; }

// What they wait for, in words, as a failure says it.
std::string awaited(const std::vector<std::string>& w) {
    const std::string& kind = w[2];
    const std::string name = printable(w[3]);
    if (kind == "screen") {
        const std::string running = HeadlessDriver::runningScreenName();
        return "screen " + name + " (" + (running.empty() ? std::string("no screen") : running) + " is running)";
    }
    if (kind == "exists") return "a node named " + name;
    if (kind == "gone") return name + " to be gone";
    if (kind == "sound") return "the sound " + name;
    return name + " to be " + kind;
}

// Whether it holds now. A sound counts when it was played since the last `expect sound` (and leaves that check
// where it was: a later `expect sound` of it still sees it).
bool holds(const std::vector<std::string>& w, std::size_t soundsChecked) {
    const std::string& kind = w[2];
    const std::string& name = w[3];
    if (kind == "screen") return HeadlessDriver::runningScreenName() == name;
    if (kind == "exists") return HeadlessDriver::findNode(name) != nullptr;
    if (kind == "gone") return HeadlessDriver::findNode(name) == nullptr;
    if (kind == "visible") return HeadlessDriver::isShown(name);
    if (kind == "hidden") return HeadlessDriver::findNode(name) && !HeadlessDriver::isShown(name);
    RecordingBackend* recording = AudioEngine::getInstance().recordingBackend();
    if (!recording) return false;
    const std::vector<std::string> played = recording->effectsPlayed();
    return std::find(played.begin() + static_cast<std::ptrdiff_t>(std::min(soundsChecked, played.size())), played.end(),
                     name) != played.end();
}

} // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    // A script is a few thousand lines; one of millions is a mistake, refused before it fills the memory.
    if (text.size() > kMostBytes) {
        error = "the script has " + std::to_string(text.size()) + " bytes; a script takes at most " +
                std::to_string(kMostBytes);
        return std::nullopt;
    }
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    double lastAtFrame = 0;
    int openRepeat = 0; // the line of the repeat whose end has not come yet
    bool repeatHasBody = false;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (lineNumber > kMostLines) {
            error = "the script has more than " + std::to_string(kMostLines) + " lines, the most a script takes";
            return std::nullopt;
        }
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        Command command{lineNumber, {}};
        if (!splitWords(line, command.words)) {
            error = "line " + std::to_string(lineNumber) + ": a quote is not closed";
            return std::nullopt;
        }
        if (command.words.empty()) continue;
        std::string problem = checkSyntax(command.words);
        if (problem.empty() && command.words[0] == "start" && !script.commands_.empty())
            problem = "start comes before every other command";
        // Frames only go forward: an earlier frame than one already played can never come.
        if (problem.empty() && command.words[0] == "at") {
            const double frame = number(command.words[1]);
            if (frame < lastAtFrame)
                problem = "at: FRAME " + command.words[1] + " comes before frame " + numberText(lastAtFrame) +
                          " of an earlier line";
            lastAtFrame = std::max(lastAtFrame, frame);
        }
        // Repeated lines are lines that may run any number of times: no nested repeat, no frame-exact input.
        const std::string& word = command.words[0];
        if (problem.empty() && openRepeat && (word == "repeat" || word == "at"))
            problem = word + " cannot be repeated (inside the repeat of line " + std::to_string(openRepeat) + ")";
        if (problem.empty() && word == "repeat") {
            openRepeat = lineNumber;
            repeatHasBody = false;
        } else if (problem.empty() && word == "end") {
            if (!openRepeat) problem = "end without a repeat";
            else if (!repeatHasBody) problem = "the repeat of line " + std::to_string(openRepeat) + " repeats nothing";
            openRepeat = 0;
        } else if (openRepeat) {
            repeatHasBody = true;
        }
        if (!problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return std::nullopt;
        }
        script.commands_.push_back(std::move(command));
    }
    if (openRepeat) {
        error = "line " + std::to_string(openRepeat) + ": repeat has no end";
        return std::nullopt;
    }
    return script;
}

bool InputScript::awaitedHolds(const Command& command) { return holds(command.words, 0); }

double InputScript::awaitedSeconds(const Command& command) { return untilSeconds(command.words); }

InputScript::Start InputScript::start() const {
    Start start;
    // Without a `start` line the caller gets the defaults of Start; a key left out of the line
    // keeps its default in the same way.
    if (commands_.empty() || commands_.front().words[0] != "start") return start;
    const auto& w = commands_.front().words;
    for (std::size_t i = 1; i + 1 < w.size(); i += 2) {
        std::string problem;
        // The problem text is dropped because checkStart() has already accepted this value.
        if (w[i] == "seed") start.seed = readUnsigned(w[i + 1], problem);
        if (w[i] == "frame") {
            auto x = w[i + 1].find('x');
            start.frameSize = Size{float(number(w[i + 1].substr(0, x))), float(number(w[i + 1].substr(x + 1)))};
        }
        if (w[i] == "screen") start.screen = w[i + 1];
        if (w[i] == "flavor") start.flavor = w[i + 1];
    }
    return start;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMostBytes) {
        error = "the script " + printable(path) + " has " + std::to_string(size) + " bytes; a script takes at most " +
                std::to_string(kMostBytes);
        return std::nullopt;
    }
    auto text = FileUtils::readText(path);
    if (!text) {
        error = "cannot read script " + printable(path);
        return std::nullopt;
    }
    return parse(*text, error);
}

InputScript::Result InputScript::run(HeadlessDriver& driver,
                                     const std::function<bool(const std::string&)>& screenshot) const {
    Result result;
    std::size_t soundsChecked = 0; // sounds played before this index were matched by an earlier check
    auto fail = [&](const Command& c, const std::string& message) {
        result.ok = false;
        result.message = "line " + std::to_string(c.line) + ": " + message;
    };
    // The repeat under way: the index of its line (the body follows it up to its end) and when it gives up.
    constexpr std::size_t kNoRepeat = static_cast<std::size_t>(-1);
    std::size_t repeating = kNoRepeat;
    double repeatUntil = 0;
    long roundFrom = 0; // the frame the body's round began at
    for (std::size_t i = 0; i < commands_.size(); ++i) {
        if (repeating != kNoRepeat) {
            const Command& repeat = commands_[repeating];
            if (holds(repeat.words, soundsChecked)) {
                while (commands_[i].words[0] != "end") ++i; // on past the body
                repeating = kNoRepeat;
                continue;
            }
            if (driver.now() >= repeatUntil) {
                fail(repeat, "repeated for " + numberText(untilSeconds(repeat.words)) + " s waiting for " +
                                 awaited(repeat.words));
                break;
            }
        }
        const Command& c = commands_[i];
        const auto& w = c.words;
        std::string joined;
        for (const auto& word : w) joined += (joined.empty() ? "" : " ") + word;
        result.log.push_back(printable(joined));
        const std::string& cmd = w[0];
        // The point a node word of a touch names; a failure when there is no such node.
        auto point = [&](const std::string& word) {
            std::optional<Vec2> at = HeadlessDriver::nodePoint(word);
            if (!at) fail(c, "no node named " + printable(HeadlessDriver::nodeNameOf(word)));
            return at;
        };
        if (cmd == "start") {
            // Read by the program before the game starts (seed, frame, first screen).
        } else if (cmd == "repeat") {
            repeating = i;
            repeatUntil = driver.now() + untilSeconds(w);
            roundFrom = driver.framesRun();
        } else if (cmd == "end") {
            // A round that took no time (its lines only checked) lets a frame run, so the time limit comes.
            if (driver.framesRun() == roundFrom) driver.step();
            roundFrom = driver.framesRun();
            i = repeating; // the body again, from its first line (checked there)
        } else if (cmd == "at") {
            if (std::string problem = runAt(driver, w, screenshot); !problem.empty()) { fail(c, problem); break; }
        } else if (cmd == "wait" && w[1] == "until") {
            const double seconds = untilSeconds(w);
            const double giveUp = driver.now() + seconds;
            while (!holds(w, soundsChecked) && driver.now() < giveUp) driver.step();
            if (!holds(w, soundsChecked)) {
                fail(c, "waited " + numberText(seconds) + " s for " + awaited(w));
                break;
            }
        } else if (cmd == "wait") {
            driver.advance(number(w[1]));
        } else if (cmd == "tap") {
            if (w.size() == 3) {
                driver.tap({float(number(w[1])), float(number(w[2]))});
            } else {
                auto at = point(w[1]);
                if (!at) break;
                driver.tap(*at);
            }
        } else if (cmd == "drag") {
            if (w.size() == 6) {
                driver.drag({{float(number(w[1])), float(number(w[2]))}, {float(number(w[3])), float(number(w[4]))}},
                            number(w[5]));
            } else if (w.size() == 4) {
                auto from = point(w[1]);
                if (!from) break;
                auto to = point(w[2]);
                if (!to) break;
                driver.drag({*from, *to}, number(w[3]));
            } else {
                auto from = point(w[1]);
                if (!from) break;
                driver.drag({*from, {float(number(w[2])), float(number(w[3]))}}, number(w[4]));
            }
        } else if (cmd == "hold") {
            Vec2 at;
            if (w.size() == 4) {
                at = {float(number(w[1])), float(number(w[2]))};
            } else {
                auto node = point(w[1]);
                if (!node) break;
                at = *node;
            }
            driver.touchDown(at);
            driver.advance(number(w.back()));
            driver.touchUp(at);
            driver.step();
        } else if (cmd == "back") {
            driver.backKey();
            driver.step();
        } else if (cmd == "key") {
            driver.key(keyNames().at(w[1]), true);
            driver.key(keyNames().at(w[1]), false);
            driver.step();
        } else if (cmd == "tilt") {
            driver.tilt({number(w[1]), number(w[2]), number(w[3]), 0});
            driver.step();
        } else if (isLifeCycleWord(cmd)) {
            queueLifeCycle(driver, cmd);
            driver.step();
        } else if (cmd == "screenshot") {
            if (!screenshot || !screenshot(w[1])) { fail(c, "could not write screenshot " + printable(w[1])); break; }
        } else if (cmd == "expect") {
            const std::string& what = w[1];
            const std::string& name = w[2];
            if (what == "stack-depth") {
                std::size_t limit = static_cast<std::size_t>(number(w.back()));
                std::size_t now = driver.director().getSceneCount();
                if (w.size() == 3 && now != limit) { fail(c, "expected " + w.back() + " scenes on the stack but " + std::to_string(now) + " are there"); break; }
                if (w.size() == 5 && driver.deepestSceneStack() > limit) { fail(c, "expected the scene stack never deeper than " + w.back() + " but it held " + std::to_string(driver.deepestSceneStack()) + " scenes"); break; }
            } else if (what == "screen") {
                std::string running = driver.runningScreenName();
                if (running != name) { fail(c, "expected screen " + printable(name) + " but " + (running.empty() ? "no screen" : running) + " is running"); break; }
            } else if (what == "sound") {
                RecordingBackend* recording = AudioEngine::getInstance().recordingBackend();
                if (!recording) { fail(c, "sounds are not recorded in this run"); break; }
                std::vector<std::string> played = recording->effectsPlayed();
                auto from = played.begin() + static_cast<std::ptrdiff_t>(std::min(soundsChecked, played.size()));
                auto found = std::find(from, played.end(), name);
                if (found == played.end()) { fail(c, "expected the sound " + printable(name) + " since the last sound check"); break; }
                soundsChecked = played.size();
            } else if (what == "file") {
                std::string path = FileUtils::getInstance().getWritablePath() + name;
                if (!FileUtils::fileExistsAt(path)) { fail(c, "expected the file " + printable(name) + " in the writable folder"); break; }
            } else if (what == "exists") {
                if (!driver.findNode(name)) { fail(c, "expected a node named " + printable(name)); break; }
            } else {
                bool wantShown = what == "visible";
                if (!driver.findNode(name)) { fail(c, "no node named " + printable(name)); break; }
                if (driver.isShown(name) != wantShown) { fail(c, "expected " + printable(name) + " to be " + what); break; }
            }
        }
    }
    return result;
}

} // namespace engine
