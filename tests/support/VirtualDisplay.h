#pragma once
#include <string>

// Runs this test binary again under a virtual X display of its own (tests/support/with-virtual-display.sh), with
// the disabled tests matching `filter` enabled: window tests need a display the test process itself has not got.
// `environment` is put before the command ("NAME=value ..."); leak checking is off in the child, where the X11 and
// GL stack's one-off allocations would fail it.
struct ChildRun {
    bool succeeded = false; // exited with status 0
    std::string output;     // what it printed, standard output and error together
};
ChildRun runThisBinaryUnderVirtualDisplay(const std::string& filter, const std::string& environment,
                                          const std::string& screen, const std::string& logFile);
