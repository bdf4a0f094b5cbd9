#include "engine/testing/InputScript.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/testing/HeadlessDriver.h"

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
        return (n == 5 && allNumbers(w, 1)) || (n == 4 && allNumbers(w, 2)) ? ""
                                                                           : "drag takes X1 Y1 X2 Y2 SECONDS or NODE X Y SECONDS";
    if (c == "back" || c == "background" || c == "foreground") return n == 0 ? "" : c + " takes no argument";
    if (c == "tilt") return n == 3 && allNumbers(w, 1) ? "" : "tilt takes X Y Z";
    if (c == "screenshot") return n == 1 ? "" : "screenshot takes a NAME";
    if (c == "expect") {
        static const std::map<std::string, bool> kinds{{"screen", true}, {"visible", true}, {"hidden", true}, {"exists", true}};
        return n == 2 && kinds.count(w[1]) ? "" : "expect takes screen CLASS, visible NODE, hidden NODE or exists NODE";
    }
    return "unknown command '" + c + "'";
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
        std::istringstream words(line);
        Command command{lineNumber, {}};
        for (std::string w; words >> w;) command.words.push_back(w);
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
            } else {
                if (!driver.findNode(w[1])) { fail(c, "no node named " + w[1]); break; }
                driver.drag({driver.worldPosition(w[1]), {float(*number(w[2])), float(*number(w[3]))}}, *number(w[4]));
            }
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
