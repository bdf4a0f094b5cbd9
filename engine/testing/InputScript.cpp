#include "engine/testing/InputScript.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/testing/HeadlessDriver.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <sstream>

namespace engine {

namespace {

std::optional<double> number(const std::string& word) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return value;
}

bool allNumbers(const std::vector<std::string>& words, std::size_t from) {
    for (std::size_t i = from; i < words.size(); ++i)
        if (!number(words[i])) return false;
    return true;
}

// Which argument counts each command accepts; checked at parse time so a bad script fails before it runs.
std::string checkSyntax(const std::vector<std::string>& w) {
    const std::string& c = w[0];
    std::size_t n = w.size() - 1;
    if (c == "wait") return n == 1 && allNumbers(w, 1) ? "" : "wait takes SECONDS";
    if (c == "tap") return (n == 2 && allNumbers(w, 1)) || n == 1 ? "" : "tap takes X Y or a node name";
    if (c == "drag")
        return (n == 5 && allNumbers(w, 1)) || (n == 4 && allNumbers(w, 2)) || (n == 3 && allNumbers(w, 3))
                   ? ""
                   : "drag takes X1 Y1 X2 Y2 SECONDS, NODE X Y SECONDS or NODE NODE SECONDS";
    if (c == "hold")
        return (n == 3 && allNumbers(w, 1)) || (n == 2 && allNumbers(w, 2)) ? "" : "hold takes X Y SECONDS or NODE SECONDS";
    if (c == "back" || c == "background" || c == "foreground") return n == 0 ? "" : c + " takes no argument";
    if (c == "tilt") return n == 3 && allNumbers(w, 1) ? "" : "tilt takes X Y Z";
    if (c == "screenshot") return n == 1 ? "" : "screenshot takes a NAME";
    if (c == "expect") {
        static const std::map<std::string, bool> kinds{{"screen", true}, {"visible", true}, {"hidden", true},
                                                       {"exists", true}, {"sound", true}, {"file", true}};
        return n == 2 && kinds.count(w[1]) ? ""
                                           : "expect takes screen CLASS, visible NODE, hidden NODE, exists NODE, "
                                             "sound NAME or file NAME";
    }
    return "unknown command '" + c + "'";
}

// Splits a line into words at spaces; "a quoted word" keeps its spaces. False on an unclosed quote.
bool splitWords(const std::string& line, std::vector<std::string>& words) {
    std::size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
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

} // namespace

std::optional<InputScript> InputScript::parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        Command command{lineNumber, {}};
        if (!splitWords(line, command.words)) {
            error = "line " + std::to_string(lineNumber) + ": a quote is not closed";
            return std::nullopt;
        }
        if (command.words.empty()) continue;
        if (std::string problem = checkSyntax(command.words); !problem.empty()) {
            error = "line " + std::to_string(lineNumber) + ": " + problem;
            return std::nullopt;
        }
        script.commands_.push_back(std::move(command));
    }
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    auto text = FileUtils::readText(path);
    if (!text) {
        error = "cannot read script " + path;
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
    for (const Command& c : commands_) {
        const auto& w = c.words;
        std::string joined;
        for (const auto& word : w) joined += (joined.empty() ? "" : " ") + word;
        result.log.push_back(joined);
        const std::string& cmd = w[0];
        if (cmd == "wait") {
            driver.advance(*number(w[1]));
        } else if (cmd == "tap") {
            if (w.size() == 3) {
                driver.tap({float(*number(w[1])), float(*number(w[2]))});
            } else {
                if (!driver.findNode(w[1])) { fail(c, "no node named " + w[1]); break; }
                driver.tap(driver.worldPosition(w[1]));
            }
        } else if (cmd == "drag") {
            if (w.size() == 6) {
                driver.drag({{float(*number(w[1])), float(*number(w[2]))}, {float(*number(w[3])), float(*number(w[4]))}},
                            *number(w[5]));
            } else if (w.size() == 4) {
                if (!driver.findNode(w[1])) { fail(c, "no node named " + w[1]); break; }
                if (!driver.findNode(w[2])) { fail(c, "no node named " + w[2]); break; }
                driver.drag({driver.worldPosition(w[1]), driver.worldPosition(w[2])}, *number(w[3]));
            } else {
                if (!driver.findNode(w[1])) { fail(c, "no node named " + w[1]); break; }
                driver.drag({driver.worldPosition(w[1]), {float(*number(w[2])), float(*number(w[3]))}}, *number(w[4]));
            }
        } else if (cmd == "hold") {
            Vec2 at;
            if (w.size() == 4) {
                at = {float(*number(w[1])), float(*number(w[2]))};
            } else {
                if (!driver.findNode(w[1])) { fail(c, "no node named " + w[1]); break; }
                at = driver.worldPosition(w[1]);
            }
            driver.touchDown(at);
            driver.advance(*number(w.back()));
            driver.touchUp(at);
            driver.step();
        } else if (cmd == "back") {
            driver.backKey();
            driver.step();
        } else if (cmd == "tilt") {
            driver.tilt({*number(w[1]), *number(w[2]), *number(w[3]), 0});
            driver.step();
        } else if (cmd == "background") {
            driver.enterBackground();
            driver.step();
        } else if (cmd == "foreground") {
            driver.enterForeground();
            driver.step();
        } else if (cmd == "screenshot") {
            if (!screenshot || !screenshot(w[1])) { fail(c, "could not write screenshot " + w[1]); break; }
        } else if (cmd == "expect") {
            const std::string& what = w[1];
            const std::string& name = w[2];
            if (what == "screen") {
                std::string running = driver.runningScreenName();
                if (running != name) { fail(c, "expected screen " + name + " but " + (running.empty() ? "no screen" : running) + " is running"); break; }
            } else if (what == "sound") {
                RecordingBackend* recording = AudioEngine::getInstance().recordingBackend();
                if (!recording) { fail(c, "sounds are not recorded in this run"); break; }
                std::vector<std::string> played = recording->effectsPlayed();
                auto from = played.begin() + static_cast<std::ptrdiff_t>(std::min(soundsChecked, played.size()));
                auto found = std::find(from, played.end(), name);
                if (found == played.end()) { fail(c, "expected the sound " + name + " since the last sound check"); break; }
                soundsChecked = played.size();
            } else if (what == "file") {
                std::string path = FileUtils::getInstance().getWritablePath() + name;
                if (!FileUtils::fileExistsAt(path)) { fail(c, "expected the file " + name + " in the writable folder"); break; }
            } else if (what == "exists") {
                if (!driver.findNode(name)) { fail(c, "expected a node named " + name); break; }
            } else {
                bool wantShown = what == "visible";
                if (!driver.findNode(name)) { fail(c, "no node named " + name); break; }
                if (driver.isShown(name) != wantShown) { fail(c, "expected " + name + " to be " + what); break; }
            }
        }
    }
    return result;
}

} // namespace engine
