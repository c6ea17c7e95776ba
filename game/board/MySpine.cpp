/*
 * Allocates the node first, then loads it, so a failed load must release it here.
 */
#include "game/board/MySpine.h"

mySpine* mySpine::create(const std::string& jsonPath, const std::string& atlasPath) {
    auto* node = new mySpine();
    if (!node->initWithFile(jsonPath, atlasPath, 1.f)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}
