/*
 * Starts the running test program a second time through a shell script and returns its success and
 * its log.
 */
#include "VirtualDisplay.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

ChildRun runThisBinaryUnderVirtualDisplay(const std::string& filter, const std::string& environment,
                                          const std::string& screen, const std::string& logFile) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Environment and screen stay unquoted so the shell can split them into words; filter and log
    // file sit in single quotes and must contain none.
    const std::string command =
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" env -u LOLLIPOP_HEADLESS " + environment +
        " '" LOLLIPOP_SOURCE_DIR "/tests/support/with-virtual-display.sh' " + screen + " '" + self +
        "' --gtest_also_run_disabled_tests --gtest_filter='" + filter + "' > '" + logFile + "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream log(logFile);
    std::stringstream text;
    text << log.rdbuf();
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, text.str()};
}
