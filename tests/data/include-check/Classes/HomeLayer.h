#pragma once
// The game may include any family of the framework.
#include "helpers/ActionHelper.h"
