// The checked precondition: test builds stop at the broken call, release builds warn once a place and go on.
#include "TestTools.h"

#include "engine/base/Precondition.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A caller's contract, as engine code writes one: a negative length is a programming mistake.
float checkedLength(float length) {
    if (!ENGINE_EXPECTS(length >= 0.f)) return 0.f;
    return length;
}

} // namespace

TEST(Precondition, TestBuildsStopAtTheBrokenCallWithItsPlaceAndCondition) {
    ASSERT_EQ(precondition::mode(), precondition::Mode::Abort) << "the test build must check its contracts";
    EXPECT_DEATH(checkedLength(-1.f), brokenPrecondition("PreconditionTest.cpp", "length >= 0.f"));
    EXPECT_EQ(checkedLength(2.f), 2.f);
}

TEST(Precondition, ReleaseBuildsWarnOnceAPlaceAndTakeTheFallback) {
    PreconditionModeScope warn(precondition::Mode::Warn);
    LogCapture log(LogLevel::Warning);
    EXPECT_EQ(checkedLength(-1.f), 0.f);
    EXPECT_EQ(checkedLength(-5.f), 0.f);
    ASSERT_EQ(log.count(LogLevel::Warning, "precondition"), 1u) << log.text();
    EXPECT_TRUE(log.contains("PreconditionTest.cpp:")) << log.text();
    EXPECT_TRUE(log.contains("broken: length >= 0.f")) << log.text();
}

TEST(Precondition, AKeptContractCostsNothingAndSaysNothing) {
    PreconditionModeScope warn(precondition::Mode::Warn);
    LogCapture log;
    EXPECT_EQ(checkedLength(3.f), 3.f);
    EXPECT_TRUE(log.lines().empty()) << log.text();
}
