#pragma once

// What the game reads of the device's display.
class DeviceInfo {
public:
    // The screen's diagonal in inches: the frame's pixel diagonal over the display's dots per inch. 0 (and a log
    // line) while no view runs or when the view reports no density.
    static float getDiagonal();
};
