#pragma once

// A component that draws move / scale / rotate handles around an editable decoration. Before a picture of the
// decoration is taken the handles are hidden. Such a component is named "TouchScaleRoteComponent".
class EditingHandles {
public:
    static constexpr const char* kComponentName = "TouchScaleRoteComponent";
    virtual ~EditingHandles() = default;
    virtual void hideUI() = 0;
};
