/*
 * Allocates a subscription without throwing and initialises it through createInitialised.
 */
#include "components/OperateListner.h"

#include <new>

OperateListner* OperateListner::create() { return engine::createInitialised(new (std::nothrow) OperateListner()); }
