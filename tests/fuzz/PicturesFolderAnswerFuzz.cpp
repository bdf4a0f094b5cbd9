// xdg-user-dir's answer for the pictures folder: what is taken is one full path on one line, never the home folder.
#include "FuzzSupport.h"

#include "systemfunction/PicturesFolderAnswer.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string answer(reinterpret_cast<const char*>(data), size);
    const std::string home = "/home/player";
    const auto folder = picturesFolderFromAnswer(answer, home);
    if (!folder) return 0;
    if (folder->empty() || folder->front() != '/' || *folder == home) __builtin_trap();
    if (folder->size() > 1 && folder->back() == '/') __builtin_trap();
    if (std::any_of(folder->begin(), folder->end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; }))
        __builtin_trap();
    if (answer.find(*folder) != 0) __builtin_trap();  // taken from the answer, not made up
    return 0;
}
