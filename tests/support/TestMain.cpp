#include "engine/base/Log.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Engine log lines go to standard error only when a test fails to explain itself; keep them quiet otherwise.
    engine::log::setMinimumLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
