#pragma once

struct CommandLine;
namespace engine {
class GLView;
}

// Runs the game in the window `view` on the real clock until it ends or the window closes; the exit status.
// `setUpErrors` error lines logged while the run was prepared count as the run's own.
int runWindow(const CommandLine& commandLine, engine::GLView* view, int setUpErrors);
