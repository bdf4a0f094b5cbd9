#pragma once
#include <string>

// Where the packaged resources are when --resources is not given: beside the running program. A program run from
// its build folder reads the build's resource folder; an installed one reads the folder installed with it
// (<prefix>/share/lollipop/Resources for <prefix>/bin/lollipop), wherever the prefix is and whatever the current
// folder is.
struct ResourceFolder {
    std::string path;
    std::string description; // how error messages name it
};

ResourceFolder defaultResourceFolder();

// The choice above for a program at `programPath` (tests give it any path): `buildProgramFolder` is where the build
// puts the program, `buildResources` the build's resource folder, `installedRelative` the installed resource folder
// relative to the installed program's folder.
ResourceFolder resourceFolderFor(const std::string& programPath, const std::string& buildProgramFolder,
                                 const std::string& buildResources, const std::string& installedRelative);
