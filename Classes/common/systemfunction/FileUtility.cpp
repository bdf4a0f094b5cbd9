/*
 * Gives the platform's public picture folder as the storage path, asked for at each call.
 */
#include "systemfunction/FileUtility.h"

#include "systemfunction/BelSystemFunction.h"

std::string FileUtility::getStoragePath() { return BelSystemFunction().getSDCardPath(); }
