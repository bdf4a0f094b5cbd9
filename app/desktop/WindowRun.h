#pragma once

struct CommandLine;
class RaiseListener;
namespace engine {
class GLView;
}

// Runs the game in the window `view` on the real clock until it ends or the window closes; the exit status. Once a
// frame it answers `raiseRequests` (when there is one), bringing the window forward for another start of the game.
// `setUpErrors` error lines logged while the run was prepared count as the run's own.
int runWindow(const CommandLine& commandLine, engine::GLView* view, RaiseListener* raiseRequests, int setUpErrors);
