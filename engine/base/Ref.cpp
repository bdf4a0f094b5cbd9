/*
 * Keeps each object's reference count and one total of live objects, raised by the constructor and
 * lowered by the destructor.
 */
#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <cassert>

namespace engine {

namespace {
std::int64_t liveObjects = 0;
}

Ref::Ref() { ++liveObjects; }

Ref::~Ref() { --liveObjects; }

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain on a destroyed object");
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release on a destroyed object");
    // The object may be gone after this line, so callers must not touch it unless they hold
    // another reference.
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

std::int64_t Ref::liveObjectCount() { return liveObjects; }

} // namespace engine
