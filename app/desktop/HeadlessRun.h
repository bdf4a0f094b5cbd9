#pragma once

struct CommandLine;

// Plays the game without a window: a script, the random-input soak or the built-in tour, writing screenshots, a
// summary and (where ffmpeg exists) a video into the output folder. `setUpErrors` error lines were logged while
// the run was prepared (a screen's pictures laid out): they count as the run's own. Returns the exit status.
int runHeadless(const CommandLine& commandLine, int setUpErrors);
