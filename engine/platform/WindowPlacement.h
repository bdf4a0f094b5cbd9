#pragma once

namespace engine {

// A rectangle of the desktop in screen points, origin top left.
struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRect&) const = default;
};

// What the window manager adds around a window's inside: the title bar and the borders, in screen points.
struct WindowBorders {
    int top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const WindowBorders&) const = default;
};

// Where a window opens: the inside of the largest window of the aspect (width over height) whose outside, borders
// and title bar included, fits the usable area of the display (the screen less its panels), centred in that area.
// A window is never smaller than kSmallestWindowSide points a side, even on an area that small.
constexpr int kSmallestWindowSide = 64;
ScreenRect placeWindow(ScreenRect usableArea, WindowBorders borders, float aspect);

} // namespace engine
