#pragma once
#include "RuntimePermission/PermissionRequester.h"

// The desktop has no permission dialog: every request is answered on the next frame through the engine's
// scheduler, granted unless `setGranting(false)` (tests use it for a refusal).
class DesktopPermissionRequester final : public PermissionRequester {
public:
    static DesktopPermissionRequester& getInstance();

    void requestRuntimePermissions(int requestCode, long permissions) override;
    void setGranting(bool granting) { granting_ = granting; }
    bool isGranting() const { return granting_; }

private:
    DesktopPermissionRequester() = default;
    bool granting_ = true;
};
