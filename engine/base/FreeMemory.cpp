/*
 * Asks glibc to return free heap memory; elsewhere the function is empty.
 */
#include "engine/base/FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void returnFreeMemoryToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace engine
