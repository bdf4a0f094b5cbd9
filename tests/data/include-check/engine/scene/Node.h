#pragma once
// Below it: base may be included.
#include "engine/base/Ref.h"
