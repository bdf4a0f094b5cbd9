/*
 * Gathers the process's memory figures and its start time. The resident shares come from one walk
 * through smaps: a mapping's first line sets the current path, and the Rss line after it is
 * charged to the share shareOf picks for that path. The same amount goes into the total, so the
 * shares add up to it.
 */
#include "ProcessFigures.h"

#include <sys/resource.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {
const std::chrono::steady_clock::time_point programStarted = std::chrono::steady_clock::now();
} // namespace

namespace ProcessFigures {

long peakResidentKiB() {
    rusage usage{};
    return ::getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : 0; // Linux gives KiB
}

namespace {
bool named(std::string_view path, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts)
        if (path.find(part) != std::string_view::npos) return true;
    return false;
}

// Returns a reference into the caller's shares, to be added to. The first match wins, so the order
// of the tests counts.
std::size_t& shareOf(ResidentShares& shares, const std::string& path, const std::string& program) {
    if (path.empty() || path.front() == '[') return shares.anonymousKiB; // [heap], [stack], [anon:...]
    if (path == program) return shares.programKiB;
    // Only the file name is matched, not its folders: /usr/lib/libvorbis.so.0 gives
    // libvorbis.so.0, which is audio.
    const std::string_view file = std::string_view(path).substr(path.rfind('/') + 1);
    if (named(file, {"LLVM", "gallium", "_dri", "libEGL", "libGLES", "libglapi", "libgbm", "libdrm", "mesa", "libz3"}))
        return shares.glDriverKiB;
    if (named(file, {"SDL2_mixer", "fluidsynth", "modplug", "FLAC", "vorbis", "opus", "mpg123", "sndfile", "instpatch",
                     "jack", "pulse", "samplerate", "mp3lame", "asound", "ogg"}))
        return shares.audioKiB;
    return shares.otherLibrariesKiB;
}
} // namespace

ResidentShares residentShares() {
    ResidentShares shares;
    std::error_code error;
    const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::ifstream smaps("/proc/self/smaps");
    std::string line, path;
    while (std::getline(smaps, line)) {
        if (line.rfind("Rss:", 0) == 0) {
            std::size_t kiB = 0;
            std::istringstream(line.substr(4)) >> kiB;
            shareOf(shares, path, program) += kiB;
            shares.totalKiB += kiB;
            continue;
        }
        // A mapping's first line: address range, permissions, offset, device, inode, then the path if any.
        const std::size_t dash = line.find('-');
        // In "7f10-7f20 r-xp 0 08:01 ..." the dash comes before any colon; lines such as "Size: 4
        // kB" have no dash and leave the path alone.
        if (dash == std::string::npos || dash == 0 || line.find(':') < dash) continue;
        std::istringstream fields(line);
        std::array<std::string, 5> skipped;
        for (std::string& field : skipped) fields >> field;
        // getline leaves its string untouched when nothing is left to read, so without this an
        // unnamed mapping would be charged to the previous one's file.
        path.clear();
        std::getline(fields >> std::ws, path);
    }
    return shares;
}

std::chrono::steady_clock::time_point started() { return programStarted; }

} // namespace ProcessFigures
