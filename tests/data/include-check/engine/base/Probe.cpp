// Includes that leave engine/base, one of each kind the check names, and two it lets pass.
#include "engine/base/Ref.h"
#include "Ref.h"
#include "../scene/Node.h"
#include "engine/scene/Node.h"
#include "Classes/HomeLayer.h"
#include "/usr/include/stdio.h"
#include "core/DynObject.h"
