/*
 * Answers permission requests without asking anyone: the setting in force is read during the call
 * and handed to RuntimePermissionManager::notifyGranted on the scheduler's next tick, or inside
 * the call when no Director exists.
 */
#include "RuntimePermission/DesktopPermissionRequester.h"

#include "RuntimePermission/RuntimePermissionManager.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/base/Scheduler.h"

DesktopPermissionRequester& DesktopPermissionRequester::getInstance() {
    static DesktopPermissionRequester instance;
    return instance;
}

void DesktopPermissionRequester::requestRuntimePermissions(int requestCode, long permissions) {
    const bool granted = granting_; // the answer is the one in force when asked
    engine::Director* director = engine::Director::getInstanceIfExists();
    if (!director) {
        engine::log::warn("permission", "no engine running; permission " + std::to_string(permissions) +
                                            " answered at once");
        RuntimePermissionManager::getInstance()->notifyGranted(requestCode, granted);
        return;
    }
    // Both captures are values, since this runs after the call has returned; a setGranting in
    // between does not alter the answer.
    director->getScheduler()->performInNextTick([requestCode, granted] {
        RuntimePermissionManager::getInstance()->notifyGranted(requestCode, granted);
    });
}
