#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace pe {

Ref::~Ref() = default;

void Ref::release() {
    assert(referenceCount_ > 0 && "release of an object that has no reference left");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    std::vector<Ref*> objects;
    objects.swap(objects_);  // what is autoreleased while releasing waits for the next drain
    objects_.swap(spare_);
    for (Ref* object : objects) object->release();
    objects.clear();
    spare_.swap(objects);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace pe
