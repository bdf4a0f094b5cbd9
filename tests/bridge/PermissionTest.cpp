/*
 * Checks that a runtime permission request on the desktop is answered through the manager's
 * callback on a later frame. A request only queues an answer; stepping the driver delivers it, and
 * the fixture's callback stores the code and result in `answers`.
 */
#include "GameFixture.h"

#include "RuntimePermission/DesktopPermissionRequester.h"
#include "RuntimePermission/RuntimePermissionManager.h"

#include <utility>
#include <vector>

namespace {

class PermissionTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [this](int code, bool granted) {
            answers.emplace_back(code, granted);
        };
    }
    void TearDown() override {
        // The callback captures the fixture and the manager outlives it, so it must be cleared
        // here. Granting is shared state too and goes back to true.
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
        DesktopPermissionRequester::getInstance().setGranting(true);
        GameFixture::TearDown();
    }
    std::vector<std::pair<int, bool>> answers;
};

} // namespace

TEST_F(PermissionTest, DesktopGrantsOnTheNextFrame) {
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    EXPECT_TRUE(answers.empty()) << "never inside the request itself";
    driver().step();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}}));
    driver().step(3);
    EXPECT_EQ(answers.size(), 1u) << "answered once";
}

// Two requests made in the same frame are both answered in the next one, in the order they were
// made and not by code.
TEST_F(PermissionTest, DesktopCanBeMadeToRefuse) {
    DesktopPermissionRequester::getInstance().setGranting(false);
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(2, 8388608);
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    driver().step();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{2, false}, {1, false}}));
}

// The callback is looked up when the answer is delivered, so clearing it after the request is
// enough to silence it.
TEST_F(PermissionTest, AnswerWithNoCallbackIsDropped) {
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr; // the popup left the screen
    driver().step();
    EXPECT_TRUE(answers.empty());
}

TEST_F(PermissionTest, CallbackMayClearItselfWhileAnswered) {
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [this](int code, bool granted) {
        // Clearing the callback from inside itself would destroy the running lambda and its
        // captured `this`, which the next line still uses, unless the manager runs a copy. The
        // second answer then finds no callback and is dropped.
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
        answers.emplace_back(code, granted);
    };
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(1, 8388608);
    RuntimePermissionManager::getInstance()->requestRuntimePermissions(2, 8388608);
    driver().step();
    EXPECT_EQ(answers, (std::vector<std::pair<int, bool>>{{1, true}}));
}
