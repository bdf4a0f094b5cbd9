/*
 * A smart pointer that pairs each retain with a release, so a Ref-derived object lives at least as
 * long as the pointer refers to it. Copies add a reference, while moves hand over the existing one
 * and leave the source null.
 */
#pragma once
#include <utility>

namespace engine {

// Holds one reference to a Ref-derived object for as long as it points at it.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    // Adds a reference of its own; the one a new object starts with still belongs to its creator.
    RefPtr(T* object) : object_(object) { if (object_) object_->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { if (object_) object_->release(); }

    RefPtr& operator=(T* object) {
        // Retaining before releasing keeps the object alive when the same pointer is assigned
        // again and this holds the last reference.
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        if (old) old->release();
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.object_; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            // object_ already has its new value when the old object is released, in case its
            // destructor reaches back here.
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }
    void reset() { *this = nullptr; }

private:
    T* object_ = nullptr;
};

} // namespace engine
