#include "systemfunction/PicturesFolderAnswer.h"

#include "engine/base/Log.h"
#include "engine/base/Printable.h"

#include <algorithm>

namespace {
constexpr const char* kTag = "platform";

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}
} // namespace

std::optional<std::string> picturesFolderFromAnswer(std::string answer, const std::string& home) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    answer = withoutTrailingSlashes(answer);
    // One full path on one line; anything else (several lines, control bytes) is not a folder name it meant.
    const bool plain = std::none_of(answer.begin(), answer.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (!plain) {
        engine::log::warn(kTag, "xdg-user-dir gave no plain folder: " + engine::printable(answer));
        return std::nullopt;
    }
    // xdg-user-dir answers the home folder itself when no pictures folder is configured.
    if (answer.empty() || answer.front() != '/' || answer == home) return std::nullopt;
    return answer;
}
