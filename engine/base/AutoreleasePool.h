#pragma once
// Collects references handed over by Ref::autorelease() and drops them when drained. The
// Director drains the pool at the end of every frame. Main-thread only.
#include <cstddef>
#include <vector>

namespace pe {

class Ref;

class AutoreleasePool {
public:
    /// The pool autorelease() currently adds to (inline: every factory asks for it).
    static AutoreleasePool& current() {
        static AutoreleasePool pool;
        return pool;
    }

    void add(Ref* object) { objects_.push_back(object); }
    /// Releases every collected reference once. Objects autoreleased while draining are kept
    /// for the next drain.
    void drain();
    std::size_t size() const noexcept { return objects_.size(); }
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // empty; the storage of the last drain, so adding does not regrow
};

}  // namespace pe
