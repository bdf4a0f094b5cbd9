#pragma once
#include "systemfunction/ProcessLauncher.h"

#include <optional>
#include <string>
#include <vector>

// Stands in for the real program runner while alive: records every argument list, runs nothing.
class RecordingLauncher final : public ProcessLauncher {
public:
    RecordingLauncher() { ProcessLauncher::use(this); }
    ~RecordingLauncher() override { ProcessLauncher::use(nullptr); }

    bool launchDetached(const std::vector<std::string>& arguments) override {
        launched.push_back(arguments);
        return launchSucceeds;
    }
    std::optional<std::string> runAndRead(const std::vector<std::string>& arguments,
                                          std::chrono::milliseconds) override {
        ran.push_back(arguments);
        return output;
    }
    std::unique_ptr<InputPipe> startWithInput(const std::vector<std::string>& arguments,
                                              std::chrono::milliseconds) override {
        piped.push_back(arguments);
        return nullptr; // runs nothing, so there is nothing to write to
    }

    bool canStart(const std::string& program) override {
        asked.push_back(program);
        return programsPresent;
    }

    std::vector<std::vector<std::string>> launched;
    std::vector<std::string> asked; // programs looked for with canStart
    std::vector<std::vector<std::string>> ran;
    std::vector<std::vector<std::string>> piped;
    bool launchSucceeds = true;
    bool programsPresent = true; // what canStart answers
    std::optional<std::string> output; // what runAndRead answers
};
