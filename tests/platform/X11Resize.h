#pragma once
#include <array>
#include <optional>
#include <string>

struct SDL_Window;

// The virtual display has no window manager, so no one gives a window the size it asks for in or out of full
// screen: the window test does it, as a window manager would. Empty on success, else why not.
std::string resizeAsWindowManager(SDL_Window* window, int width, int height);

// What the X server shows of the window at (x, y) from its top left corner, as red, green and blue (a 24-bit
// display); nullopt when it cannot be read.
std::optional<std::array<unsigned char, 3>> pixelOnScreen(SDL_Window* window, int x, int y);
