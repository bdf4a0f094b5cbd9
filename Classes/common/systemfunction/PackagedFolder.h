#pragma once
#include <string>

// The files in a folder of the packaged resources (<resource root>/studio/<dir>); 0 when there are none or the
// name leaves the packaged folder (an absolute path, a ".." part), which a log line says.
int countPackagedFiles(const std::string& dir);
