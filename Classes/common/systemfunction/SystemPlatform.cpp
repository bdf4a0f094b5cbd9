#include "SystemPlatform.h"

#include "DesktopSystemPlatform.h"
#include "android/SystemFunctionManager.h"

namespace {
SystemPlatform* chosenPlatform = nullptr;
}

SystemPlatform& SystemPlatform::current() {
    if (chosenPlatform) return *chosenPlatform;
#ifdef __ANDROID__
    return *SystemFunctionManager::getInstance();
#else
    SystemFunctionManager* bridge = SystemFunctionManager::getInstance();
    if (bridge->isReady()) return *bridge;
    return DesktopSystemPlatform::getInstance();
#endif
}

void SystemPlatform::use(SystemPlatform* platform) { chosenPlatform = platform; }
