#pragma once
#include <optional>
#include <string>

// The pictures folder in xdg-user-dir's answer: one full path on one line (its line end and trailing slashes
// dropped), not the home folder `home` (the answer when none is configured); nothing otherwise.
std::optional<std::string> picturesFolderFromAnswer(std::string answer, const std::string& home);
