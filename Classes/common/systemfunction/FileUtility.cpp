#include "FileUtility.h"

#include "BelSystemFunction.h"

std::string FileUtility::getStoragePath() { return BelSystemFunction().getSDCardPath(); }
