/*
 * Measures how the design space is stretched onto the screen and uses that to keep nodes in
 * proportion. The statics are shared by all scaled layers and hold one measurement until
 * resetValues. _rateYX, the vertical stretch divided by the horizontal, picks the axis to correct;
 * at 1 nothing needs correcting.
 */
#include "game/shell/ScaledLayer.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace pro {

pe::Size ScaledLayer::_screenSize;
pe::Size ScaledLayer::_designSize;
float ScaledLayer::_scaleX = 0.f;
float ScaledLayer::_scaleY = 0.f;
float ScaledLayer::_rateYX = 0.f;

bool ScaledLayer::init() {
    if (!pe::Layer::init()) return false;
    initValues();
    return true;
}

void ScaledLayer::initValues() {
    if (_rateYX != 0.f) return;
    const pe::View* view = pe::Director::getInstance().getView();
    if (!view) return;  // nothing to measure yet; a later layer will
    _screenSize = view->getFrameSize();
    _designSize = view->getDesignResolutionSize();
    // Leaves the rate at 0, so the next call measures again.
    if (_designSize.width <= 0.f || _designSize.height <= 0.f) return;
    _scaleX = _screenSize.width / _designSize.width;
    _scaleY = _screenSize.height / _designSize.height;
    // A 1080 x 2400 frame over a 720 x 1280 design gives scales 1.5 and 1.875 and a rate of 1.25.
    _rateYX = _scaleX != 0.f ? _scaleY / _scaleX : 0.f;
}

void ScaledLayer::resetValues() {
    _screenSize = {};
    _designSize = {};
    _scaleX = _scaleY = _rateYX = 0.f;
}

void ScaledLayer::addChildLayout(pe::Node* node, ScaleMode mode, const pe::Vec2& position, VerticalAnchor vAnchor,
                                 HorizontalAnchor hAnchor, int z) {
    if (!node) return;
    pe::Node* wrapper = pe::Node::create();
    pe::Vec2 p = position;
    const float r = _rateYX;
    if (r != 1.0f && mode != ScaleMode::None) {
        // The uniform scale the node should end up with. At 1.5 and 1.875, Fit takes 1.5 and
        // shrinks the wrapper's height by 1 / 1.25 = 0.8, as 1.875 x 0.8 = 1.5; Fill takes 1.875
        // and widens it by 1.25.
        const float f = mode == ScaleMode::Fit ? std::min(_scaleX, _scaleY) : std::max(_scaleX, _scaleY);
        bool honourHorizontal = false;
        if (mode == ScaleMode::Fit) {
            if (r <= 1.f) { wrapper->setScale(r, 1.f); honourHorizontal = true; }
            else { wrapper->setScale(1.f, 1.f / r); }
        } else {
            if (r > 1.f) { wrapper->setScale(r, 1.f); honourHorizontal = true; }
            else { wrapper->setScale(1.f, 1.f / r); }
        }
        // The position is corrected just along the axis that was rescaled; an anchor for the other
        // axis has no effect.
        if (honourHorizontal) {
            if (hAnchor == HorizontalAnchor::Right)
                p.x = (_screenSize.width - (_designSize.width - position.x) * f) / _scaleX;
            else if (hAnchor == HorizontalAnchor::Left)
                p.x = f * position.x / _scaleX;
        } else {
            // Keeps the distance to the chosen edge in the corrected scale. With the numbers above
            // and Fit, y = 1200 anchored to the top becomes (2400 - 80 x 1.5) / 1.875 = 1216, and
            // y = 80 at the bottom becomes 64.
            if (vAnchor == VerticalAnchor::Top)
                p.y = (_screenSize.height - (_designSize.height - position.y) * f) / _scaleY;
            else if (vAnchor == VerticalAnchor::Bottom)
                p.y = f * position.y / _scaleY;
        }
    }
    // The wrapper takes over the placing, which leaves the node's own scale free for its
    // animations.
    node->setPosition(0.f, 0.f);
    wrapper->setPosition(p);
    wrapper->addChild(node);
    addChild(wrapper, z);
}

void ScaledLayer::adjustNodeScale(pe::Node* node, ScaleMode mode) {
    if (!node) return;
    // This method is static and may run before a scaled layer exists, so it measures for itself.
    initValues();
    const float sx = node->getScaleX();
    const float sy = node->getScaleY();
    const float r = _rateYX;
    if (r == 1.0f) return;
    // The factor multiplies the present scale, so a second call corrects again: at a rate of 1.25,
    // Fit takes a height scale of 1 to 0.8 and then to 0.64.
    if (mode == ScaleMode::Fit) {
        if (r <= 1.f) node->setScale(sx * r, sy);
        else node->setScale(sx, sy / r);
    } else if (mode == ScaleMode::Fill) {
        if (r > 1.f) node->setScale(sx * r, sy);
        else node->setScale(sx, sy / r);
    }
}

}  // namespace pro
