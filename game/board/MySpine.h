#pragma once
// The game's skeletal animation node: every effect on the board is one of these.
#include <string>

#include "engine/content/SkeletonNode.h"

class mySpine : public pe::SkeletonNode {
public:
    /// From a skeleton file and its atlas (asset paths), skeleton scale 1; autoreleased, or null
    /// (logged by the engine) when either cannot be loaded.
    static mySpine* create(const std::string& jsonPath, const std::string& atlasPath);

protected:
    mySpine() = default;
    ~mySpine() override = default;
};
