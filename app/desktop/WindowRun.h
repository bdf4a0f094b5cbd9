#pragma once

struct CommandLine;
namespace engine {
class GLView;
}

// Runs the game in the window `view` on the real clock until it ends or the window closes; the exit status.
int runWindow(const CommandLine& commandLine, engine::GLView* view);
