// include-check --root <repository> --ladders <folder>
//
// Walks the layered code (engine/, Classes/, app/, tools/) and names, as file:line, every include that leaves its
// layer or floor: one with "..", one by an absolute path, one of a folder above its layer ("Classes/...",
// "app/...", "tests/..."), an engine module out of its module's reach, a framework family out of its family's
// reach, or a screen of the game from the framework. The build's include trees already refuse most of these; this
// check also catches what a tree cannot see (a header no source of its module includes). The ladders are the
// build's own, written by cmake/ModuleLadder.cmake as <ladders>/engine.txt and <ladders>/framework.txt.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// module -> the modules it may include (itself among them).
using Ladder = std::map<std::string, std::set<std::string>>;

std::optional<Ladder> readLadder(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    Ladder ladder;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::istringstream names(line.substr(colon + 1));
        std::set<std::string>& reach = ladder[line.substr(0, colon)];
        for (std::string name; names >> name;) reach.insert(name);
    }
    return ladder;
}

// Where a file stands: its layer and, on a ladder, its module.
struct Place {
    enum class Layer { Engine, Framework, Game, App, Tools } layer;
    std::string module;
};

std::optional<Place> placeOf(const fs::path& relative) {
    std::vector<std::string> parts;
    for (const auto& part : relative) parts.push_back(part.string());
    if (parts.size() >= 3 && parts[0] == "engine") return Place{Place::Layer::Engine, parts[1]};
    if (parts.size() >= 4 && parts[0] == "Classes" && parts[1] == "common")
        return Place{Place::Layer::Framework, parts[2]};
    if (parts.size() == 2 && parts[0] == "Classes") return Place{Place::Layer::Game, {}};
    if (parts.size() >= 2 && parts[0] == "app") return Place{Place::Layer::App, {}};
    if (parts.size() >= 2 && parts[0] == "tools") return Place{Place::Layer::Tools, {}};
    return std::nullopt;
}

std::string firstPart(const std::string& include) { return include.substr(0, include.find('/')); }

class Checker {
public:
    Checker(fs::path root, Ladder engine, Ladder framework)
        : root_(std::move(root)), engine_(std::move(engine)), framework_(std::move(framework)) {}

    // Why `include`, written in `file`, leaves the file's place; empty when it does not.
    std::string fault(const fs::path& file, const Place& place, const std::string& include) const {
        for (const auto& part : fs::path(include))
            if (part == "..") return "reaches out of its folder with \"..\"";
        if (!include.empty() && include[0] == '/') return "names an absolute path";
        const std::string top = firstPart(include);
        const bool nested = include.find('/') != std::string::npos;
        if (nested && (top == "Classes" || top == "app" || top == "tests" || top == "tools" || top == "assets"))
            return "reaches the repository's " + top + "/ folder by its full path";
        if (nested && top == "engine" && place.layer == Place::Layer::Engine) {
            const std::string module = firstPart(include.substr(top.size() + 1));
            if (!reaches(engine_, place.module, module))
                return "engine/" + place.module + " may not include engine/" + module + " (not below it)";
        }
        if (nested && framework_.count(top)) {
            if (place.layer == Place::Layer::Engine) return "the engine may not include the framework";
            if (place.layer == Place::Layer::Framework && !reaches(framework_, place.module, top))
                return "the framework's " + place.module + " may not include its " + top + " (not below it)";
        }
        if (!nested && place.layer == Place::Layer::Framework && !fs::exists(file.parent_path() / include) &&
            fs::exists(root_ / "Classes" / include))
            return "the framework may not include the game's " + include;
        return {};
    }

    int checkTree() const {
        static const std::regex includeLine(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
        static const std::set<std::string> sourceKinds{".h", ".hpp", ".cpp", ".cc", ".inl"};
        // In the order of their paths, so a report reads the same on every machine.
        std::set<fs::path> files;
        for (const char* folder : {"Classes", "app", "engine", "tools"}) {
            if (!fs::is_directory(root_ / folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(root_ / folder))
                if (entry.is_regular_file() && sourceKinds.count(entry.path().extension().string()))
                    files.insert(fs::relative(entry.path(), root_));
        }
        int faults = 0;
        for (const fs::path& relative : files) {
            const auto place = placeOf(relative);
            if (!place) continue;
            std::ifstream in(root_ / relative);
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, includeLine)) continue;
                const std::string why = fault(root_ / relative, *place, match[1].str());
                if (why.empty()) continue;
                std::printf("%s:%d: #include \"%s\": %s\n", relative.c_str(), number, match[1].str().c_str(),
                            why.c_str());
                ++faults;
            }
        }
        return faults;
    }

private:
    static bool reaches(const Ladder& ladder, const std::string& from, const std::string& to) {
        const auto it = ladder.find(from);
        return it != ladder.end() && it->second.count(to);
    }

    fs::path root_;
    Ladder engine_;
    Ladder framework_;
};

} // namespace

int main(int argc, char** argv) {
    fs::path root;
    fs::path ladders;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--root") root = argv[i + 1];
        else if (flag == "--ladders") ladders = argv[i + 1];
    }
    if (root.empty() || ladders.empty()) {
        std::fprintf(stderr, "usage: include-check --root <repository> --ladders <folder of engine.txt, framework.txt>\n");
        return 2;
    }
    const auto engine = readLadder(ladders / "engine.txt");
    const auto framework = readLadder(ladders / "framework.txt");
    if (!engine || !framework || engine->empty() || framework->empty()) {
        std::fprintf(stderr, "include-check: no ladder in %s (engine.txt, framework.txt)\n", ladders.c_str());
        return 2;
    }
    const int faults = Checker(root, *engine, *framework).checkTree();
    if (faults > 0) {
        std::printf("%d include%s leave%s their layer or floor (see docs/engine.md, the module ladder)\n", faults,
                    faults == 1 ? "" : "s", faults == 1 ? "s" : "");
        return 1;
    }
    std::printf("every include of engine/, Classes/, app/ and tools/ stays on its ladder\n");
    return 0;
}
