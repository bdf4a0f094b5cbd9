#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// Objects a test autoreleased without running a frame are released when it ends, as a frame would.
class DrainPoolAfterEachTest : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override { engine::AutoreleasePool::instance().drain(); }
};
} // namespace

int main(int argc, char** argv) {
    // No sound card and no window in tests: SDL's silent driver and the off-screen views.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("LOLLIPOP_HEADLESS", "1", 0);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
    // Engine log lines go to standard error only when a test fails to explain itself; keep them quiet otherwise.
    engine::log::setMinimumLevel(engine::LogLevel::Warning);
    return RUN_ALL_TESTS();
}
