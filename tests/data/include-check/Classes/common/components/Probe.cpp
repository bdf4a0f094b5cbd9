// A component reaching a family beside it, a screen of the game and the desktop program; the engine and the
// family below are fine.
#include "core/DynObject.h"
#include "engine/scene/Node.h"
#include "helpers/ActionHelper.h"
#include "HomeLayer.h"
#include "app/desktop/CommandLine.h"
