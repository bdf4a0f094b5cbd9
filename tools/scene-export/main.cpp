// Exports readable JSON scene sources to the compact .csb files the game loads (see docs/scene-format.md).
#include "engine/platform/FileUtils.h"
#include "engine/studio/SceneBinary.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

const char* kUsage =
    "usage: scene-export [--check] SOURCE.json OUTPUT.csb\n"
    "       scene-export [--check] --root SOURCE_DIR --out OUTPUT_DIR\n"
    "\n"
    "Checks each JSON scene source against the scene format and writes it as a .csb file (written only when its\n"
    "bytes change). With --root, every SOURCE_DIR/**/NAME.json becomes OUTPUT_DIR/**/NAME.csb.\n"
    "--check writes nothing: it reports sources that are invalid or whose .csb is missing or out of date, and exits\n"
    "with 1 if there is any.\n";

struct Job {
    fs::path source, output;
};

// 0 = up to date or written, 1 = failed or (with --check) out of date.
int runJob(const Job& job, bool check) {
    std::optional<std::string> text = FileUtils::readText(job.source.string());
    if (!text) {
        std::fprintf(stderr, "%s: cannot read the file\n", job.source.c_str());
        return 1;
    }
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes = engine::studio::exportSceneSource(*text, error);
    if (!bytes) {
        std::fprintf(stderr, "%s: %s\n", job.source.c_str(), error.c_str());
        return 1;
    }
    // An output that can't be read gives an empty optional and is handled as missing. Comparing
    // all the bytes before writing leaves an unchanged .csb untouched, so its modification time
    // stays as it was.
    std::optional<std::vector<std::uint8_t>> existing = FileUtils::readFile(job.output.string());
    if (existing && *existing == *bytes) return 0;
    if (check) {
        std::fprintf(stderr, "%s: %s is %s\n", job.source.c_str(), job.output.c_str(),
                     existing ? "out of date" : "missing");
        return 1;
    }
    // The error code only keeps create_directories from throwing. If the folder can't be made, the
    // write below fails and is what gets reported. A bare output name such as menu.csb has no
    // parent path, so there is nothing to create.
    std::error_code ec;
    if (job.output.has_parent_path()) fs::create_directories(job.output.parent_path(), ec);
    if (!FileUtils::writeFile(job.output.string(), bytes->data(), bytes->size())) {
        std::fprintf(stderr, "%s: cannot write\n", job.output.c_str());
        return 1;
    }
    std::printf("exported %s\n", job.output.c_str());
    return 0;
}

// Mirrors the source tree: with root art and out build, art/ui/menu.json is paired with
// build/ui/menu.csb. Files with other extensions are passed over.
std::vector<Job> jobsUnder(const fs::path& root, const fs::path& out) {
    std::vector<Job> jobs;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path relative = fs::relative(it->path(), root);
        // Only the last extension is replaced, so menu.small.json becomes menu.small.csb.
        jobs.push_back({it->path(), (out / relative).replace_extension(".csb")});
    }
    return jobs;
}

} // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::vector<std::string> positional;
    std::string root, out;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--check") check = true;
        else if (a == "--root" && i + 1 < argc) root = argv[++i];
        else if (a == "--out" && i + 1 < argc) out = argv[++i];
        else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "unknown option %s\n%s", a.c_str(), kUsage);
            return 2;
        } else positional.push_back(a);
    }
    std::vector<Job> jobs;
    // The two forms can't be mixed: either both folders and no positional arguments, or exactly
    // two positional arguments and no folder. Anything else prints the usage and exits with 2,
    // which keeps bad arguments apart from failed jobs, which exit with 1.
    if (!root.empty() && !out.empty() && positional.empty()) {
        jobs = jobsUnder(root, out);
    } else if (root.empty() && out.empty() && positional.size() == 2) {
        jobs.push_back({positional[0], positional[1]});
    } else {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // Failures are added up instead of ending the loop, so one run reports each bad or outdated
    // source in the tree.
    int failures = 0;
    for (const Job& job : jobs) failures += runJob(job, check);
    return failures == 0 ? 0 : 1;
}
