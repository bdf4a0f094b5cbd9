#pragma once
// Every interval action: motion along paths, property tweens (scale, rotation, skew, opacity, colour) and the
// actions made of other actions. The base class ActionInterval is in Action.h.
#include "engine/actions/CompositionActions.h"
#include "engine/actions/MotionActions.h"
#include "engine/actions/PropertyActions.h"
