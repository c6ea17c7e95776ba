#pragma once
// Intrusive reference counting for every engine object that the scene graph or the game's
// object arrays share. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the current AutoreleasePool, which drops it when the
// frame ends. create()-style factories return autoreleased objects.
#include <cassert>
#include <cstdint>

namespace pe {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    /// Adds one reference.
    void retain() noexcept { ++referenceCount_; }
    /// Drops one reference; the object is deleted when none is left. Inline: every smart
    /// pointer that lets go calls it.
    void release() {
        assert(referenceCount_ > 0 && "release of an object that has no reference left");
        if (--referenceCount_ == 0) delete this;
    }
    /// Gives one reference to the current autorelease pool; returns this.
    Ref* autorelease();
    std::uint32_t getReferenceCount() const noexcept { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    std::uint32_t referenceCount_ = 1;
};

/// Constructs T, calls its init(args...) and returns it autoreleased, or null when init fails.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (!object->init(static_cast<Args&&>(args)...)) {
        delete object;
        return nullptr;
    }
    object->autorelease();
    return object;
}

}  // namespace pe
