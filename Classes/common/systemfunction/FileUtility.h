#pragma once
#include <string>

// Folders the platform provides.
class FileUtility {
public:
    // The external storage folder: the platform's public picture folder (BelSystemFunction::getSDCardPath).
    static std::string getStoragePath();
};
