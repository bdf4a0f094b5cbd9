#pragma once
#include <string>

// File counts of packaged folders, asked of the platform once per folder and remembered for the process.
class FilePathUtil {
public:
    // The number of files in the packaged folder `dir`. The folder itself is asked for first; while the answer is
    // 0 it is asked for again under each resource search path in turn (a leading "assets/" of the search path
    // removed). The answer, 0 included, is kept for later calls.
    static int getFileNum(const std::string& dir);

    // Forgets every remembered count (tests start from a fresh process state).
    static void forgetFileNums();
};
