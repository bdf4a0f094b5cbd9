// The desktop program's command line: the input's bytes, split at zero bytes, are the words after the program's
// name. A refusal always says why; what is accepted lies in the ranges the options promise.
#include "FuzzSupport.h"

#include "CommandLine.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words{"lollipop"};
    std::string word;
    for (std::size_t i = 0; i < size && words.size() < 64; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);

    std::string error;
    const auto cl = CommandLine::parse(int(words.size()), argv.data(), error);
    if (!cl) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const auto inRange = [](double v, double low, double high) { return v >= low && v <= high; };
    if (!inRange(cl->frameSize.width, 64, 8192) || !inRange(cl->frameSize.height, 64, 8192)) __builtin_trap();
    if (!inRange(cl->soakSeconds, 0, 86400) || !inRange(cl->runSeconds, 0, 86400)) __builtin_trap();
    if (cl->soakEvents < 0 || cl->soakEvents > 999999999) __builtin_trap();
    for (const std::string* path : {&cl->dataFolder, &cl->picturesFolder, &cl->resourceFolder, &cl->scriptFile,
                                    &cl->screenshotFile, &cl->recordFile})
        if (!path->empty() && path->front() != '/') __builtin_trap();  // made full paths
    CommandLine::usage(words.front());
    return 0;
}
