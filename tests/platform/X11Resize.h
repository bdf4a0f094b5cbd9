#pragma once
#include <string>

struct SDL_Window;

// The virtual display has no window manager, so no one gives a window the size it asks for in or out of full
// screen: the window test does it, as a window manager would. Empty on success, else why not.
std::string resizeAsWindowManager(SDL_Window* window, int width, int height);
