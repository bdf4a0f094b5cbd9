#pragma once
#include <cstdint>

namespace engine {

// Intrusive reference count. A new object starts with one reference owned by its creator; `autorelease` hands that
// reference to the frame's pool, which releases it when the frame ends unless somebody retained it meanwhile.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

    // Objects alive right now, over every class derived from Ref; tests use it to prove nothing leaks.
    static std::int64_t liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    unsigned referenceCount_ = 1;
};

// Hands a newly made object (or null) to the frame's pool: the last step of a create() function.
template <class T>
T* autoreleased(T* object) {
    if (object) object->autorelease();
    return object;
}

// Runs `init()` on a newly made object: on success hands it to the frame's pool, on failure destroys it and gives
// null. The whole body of most create() functions.
template <class T>
T* createInitialised(T* object) {
    return createInitialised(object, [](T& made) { return made.init(); });
}

// The same with an init of its own: `init(object)` returns whether the object is ready (an init with arguments).
template <class T, class Init>
T* createInitialised(T* object, Init&& init) {
    if (!object) return nullptr;
    if (!init(*object)) {
        object->release(); // the only reference: destroys it
        return nullptr;
    }
    object->autorelease();
    return object;
}

} // namespace engine
