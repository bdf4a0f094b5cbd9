/*
 * Finds the running program through /proc/self/exe and chooses the resource folder by comparing
 * the program's folder with the build's. A link that cannot be read becomes an empty path, which
 * falls back to the build's resources.
 */
#include "ResourceFolder.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

ResourceFolder resourceFolderFor(const std::string& programPath, const std::string& buildProgramFolder,
                                 const std::string& buildResources, const std::string& installedRelative) {
    const fs::path programFolder = fs::path(programPath).parent_path();
    std::error_code ec;
    // The folders are compared on disk, not by spelling, so one reached through a symbolic link
    // still matches. With ec, a folder that does not exist gives false instead of throwing.
    if (!programPath.empty() && fs::equivalent(programFolder, buildProgramFolder, ec))
        return {buildResources, "the build's resource folder"};
    if (programPath.empty()) return {buildResources, "the build's resource folder (the program's own path is unknown)"};
    return {(programFolder / installedRelative).lexically_normal().string(), "the installed resource folder"};
}

ResourceFolder defaultResourceFolder() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return resourceFolderFor(ec ? std::string() : self.string(), LOLLIPOP_BUILD_PROGRAM_FOLDER, LOLLIPOP_RESOURCES,
                             LOLLIPOP_INSTALLED_RESOURCES);
}
