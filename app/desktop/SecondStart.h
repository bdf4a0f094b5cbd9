#pragma once
#include <string>

// The exit status of a start refused because another copy of the game is using its writable folder.
constexpr int kExitFolderInUse = 3;

// What a start does when another copy of the game holds its writable folder (FolderLock): one that would open a
// window asks that copy to bring its window forward and ends with 0 when it did; a headless one, or one whose request
// reaches no window, is refused with kExitFolderInUse. Either way it says so on the error output, naming the folder.
int answerSecondStart(const std::string& folder, bool withWindow);
