#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"

namespace pe {

Ref::~Ref() = default;

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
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
