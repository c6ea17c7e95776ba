/*
 * Pairs each retain with one release as pointers are built, copied, moved and reassigned. Copies
 * go through the T* constructor or reset(), which retain; moves hand over the reference already
 * held and leave the source null.
 */
#pragma once
// An owning smart pointer for Ref objects: holds exactly one reference while non-null.
#include <cstddef>
#include <utility>

#include "engine/base/Ref.h"

namespace pe {

template <class T>
class RefPtr {
public:
    RefPtr() noexcept = default;
    RefPtr(std::nullptr_t) noexcept {}
    /// Retains `object` (an autoreleased or otherwise owned pointer).
    RefPtr(T* object) : object_(object) { if (object_) object_->retain(); }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) { reset(other.object_); return *this; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
            if (old) old->release();
        }
        return *this;
    }
    RefPtr& operator=(T* object) { reset(object); return *this; }
    RefPtr& operator=(std::nullptr_t) { reset(); return *this; }

    void reset(T* object = nullptr) {
        // Retaining first makes it harmless to reset to the object already held: a count of 1 goes
        // to 2 and back to 1, where releasing first could destroy it.
        if (object) object->retain();
        T* old = std::exchange(object_, object);
        // Released last, so a destructor that reaches back into this pointer finds the new object.
        if (old) old->release();
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    operator T*() const noexcept { return object_; }

private:
    T* object_ = nullptr;
};

}  // namespace pe
