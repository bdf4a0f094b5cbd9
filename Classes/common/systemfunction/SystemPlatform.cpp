/*
 * Each call decides afresh who answers: the platform given to `use` first, then the one the build
 * and the bridge's state select.
 */
#include "systemfunction/SystemPlatform.h"

#include "systemfunction/DesktopSystemPlatform.h"
#if LOLLIPOP_JNI_BRIDGE
#include "systemfunction/android/SystemFunctionManager.h"
#endif

namespace {
SystemPlatform* chosenPlatform = nullptr;
}

SystemPlatform& SystemPlatform::current() {
    if (chosenPlatform) return *chosenPlatform;
#ifdef __ANDROID__
    return *SystemFunctionManager::getInstance();
#else
#if LOLLIPOP_JNI_BRIDGE
    SystemFunctionManager* bridge = SystemFunctionManager::getInstance();
    // Asked on every call, so a bridge that becomes ready later takes over.
    if (bridge->isReady()) return *bridge;
#endif
    return DesktopSystemPlatform::getInstance();
#endif
}

void SystemPlatform::use(SystemPlatform* platform) { chosenPlatform = platform; }
