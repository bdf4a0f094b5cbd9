#pragma once

struct CommandLine;

// Plays the game without a window: a script, the random-input soak or the built-in tour, writing screenshots, a
// summary and (where ffmpeg exists) a video into the output folder. Returns the process exit status.
int runHeadless(const CommandLine& commandLine);
