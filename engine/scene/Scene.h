#pragma once
#include "engine/scene/Node.h"

namespace pe {

/// The root of a screen. Content size is the design size; anchor (0.5, 0.5), position ignores
/// the anchor.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace pe
