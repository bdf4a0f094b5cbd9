#include "engine/base/FreeMemory.h"

#include <cstdlib> // defines __GLIBC__ where it applies; nothing before this line does

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void returnFreeMemoryToSystem() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void giveLargeBlocksPagesOfTheirOwn() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024); // also fixes the threshold, which stops glibc from raising it
#endif
}

} // namespace engine
