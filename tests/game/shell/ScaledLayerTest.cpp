/*
 * Checks how ScaledLayer corrects nodes on screens whose shape differs from the 720 by 1280
 * design. The scale values are static and computed by the first layer made after a reset, so
 * layerOnScreen resets them, installs a view and only then creates a layer. 1080 by 2340 gives a
 * _rateYX of about 1.22 and 1536 by 2048 gives 0.75, which covers both sides of the rules.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "game/shell/ScaledLayer.h"

namespace {

class ScaledLayerTest : public ::testing::Test {
protected:
    void TearDown() override {
        pro::ScaledLayer::resetValues();
        pe::Director::getInstance().reset();
        // The layers and nodes made here are autoreleased and the tests run no frames, so the pool
        // is drained by hand.
        pe::AutoreleasePool::current().drain();
    }
    // Resetting must come before the layer is made, or it would keep the values of an earlier
    // screen. The layer returned belongs to the autorelease pool and isn't the caller's to
    // release.
    static pro::ScaledLayer* layerOnScreen(float w, float h) {
        pro::ScaledLayer::resetValues();
        auto& director = pe::Director::getInstance();
        director.reset();
        director.setView(pe::View::create("test", pe::Size(w, h)));
        director.getView()->setDesignResolutionSize(720, 1280, pe::ResolutionPolicy::NoBorder);
        return pe::createAutoreleased<pro::ScaledLayer>();
    }
};

TEST_F(ScaledLayerTest, ValuesAreComputedOnceByTheFirstLayer) {
    layerOnScreen(1080, 2340);
    EXPECT_FLOAT_EQ(pro::ScaledLayer::_scaleX, 1.5f);
    EXPECT_FLOAT_EQ(pro::ScaledLayer::_scaleY, 2340.f / 1280.f);
    EXPECT_FLOAT_EQ(pro::ScaledLayer::_rateYX, (2340.f / 1280.f) / 1.5f);
    // A later layer on another view keeps the first values.
    pe::Director::getInstance().setView(pe::View::create("other", pe::Size(720, 1280)));
    pe::createAutoreleased<pro::ScaledLayer>();
    EXPECT_FLOAT_EQ(pro::ScaledLayer::_scaleX, 1.5f);
}

TEST_F(ScaledLayerTest, DesignAspectOnlyWrapsTheNode) {
    pro::ScaledLayer* layer = layerOnScreen(1080, 1920);
    auto* node = pe::Node::create();
    node->setPosition(50, 60);
    layer->addChildLayout(node, pro::ScaleMode::Fit, {100, 200}, pro::VerticalAnchor::Top, pro::HorizontalAnchor::Left, 3);
    ASSERT_EQ(layer->getChildrenCount(), 1u);
    pe::Node* wrapper = layer->getChildren().front();
    EXPECT_EQ(node->getParent(), wrapper);
    // The node's own position of (50, 60) is replaced by the origin; the wrapper carries the
    // requested position and z order. Both scales are 1.5 here, so no correction applies.
    EXPECT_EQ(node->getPosition(), pe::Vec2(0, 0));
    EXPECT_EQ(wrapper->getPosition(), pe::Vec2(100, 200));
    EXPECT_EQ(wrapper->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(wrapper->getScaleX(), 1.f);
}

TEST_F(ScaledLayerTest, NullNodeAddsNothing) {
    pro::ScaledLayer* layer = layerOnScreen(1080, 2340);
    layer->addChildLayout(nullptr, pro::ScaleMode::Fit, {}, pro::VerticalAnchor::Top, pro::HorizontalAnchor::Left, 1);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    // Has no assertion after it: returning normally is the result wanted.
    pro::ScaledLayer::adjustNodeScale(nullptr, pro::ScaleMode::Fit);
}

TEST_F(ScaledLayerTest, TallScreenFitHonoursTheVerticalAnchor) {
    pro::ScaledLayer* layer = layerOnScreen(1080, 2340);  // r > 1
    const float r = pro::ScaledLayer::_rateYX;
    auto* node = pe::Node::create();
    layer->addChildLayout(node, pro::ScaleMode::Fit, {100, 1200}, pro::VerticalAnchor::Top, pro::HorizontalAnchor::Left, 1);
    pe::Node* wrapper = layer->getChildren().front();
    EXPECT_FLOAT_EQ(wrapper->getScaleX(), 1.f);
    // On screen a unit is then 1.828 / 1.219 = 1.5 pixels high, the same as its width, so the node
    // isn't stretched.
    EXPECT_FLOAT_EQ(wrapper->getScaleY(), 1.f / r);
    const float f = 1.5f;  // the smaller scale
    // The node is 80 units below the design's top, which is 120 pixels at 1.5. That puts it at
    // pixel 2220, and dividing by 1.828 gives about 1214.4 units instead of 1200.
    EXPECT_FLOAT_EQ(wrapper->getPositionY(), (2340.f - (1280.f - 1200.f) * f) / (2340.f / 1280.f));
    EXPECT_FLOAT_EQ(wrapper->getPositionX(), 100.f);  // the horizontal anchor is ignored
}

TEST_F(ScaledLayerTest, AdjustNodeScaleByModeAndAspect) {
    struct Case {
        float w, h;
        pro::ScaleMode mode;
        bool scalesX;  // else scales y by 1/r
    };
    // Fit shrinks one axis and Fill enlarges the other. From a scale of (2, 3), the tall screen
    // gives y 3 / 1.219 = 2.46 for Fit and x 2.44 for Fill; the wide one gives x 1.5 for Fit and y
    // 4 for Fill.
    for (const Case& c : {Case{1080, 2340, pro::ScaleMode::Fit, false}, Case{1080, 2340, pro::ScaleMode::Fill, true},
                          Case{1536, 2048, pro::ScaleMode::Fit, true}, Case{1536, 2048, pro::ScaleMode::Fill, false}}) {
        layerOnScreen(c.w, c.h);
        const float r = pro::ScaledLayer::_rateYX;
        auto* node = pe::Node::create();
        // Two unequal scales other than 1 show that the correction multiplies the scale already
        // there and leaves the other axis alone.
        node->setScale(2.f, 3.f);
        pro::ScaledLayer::adjustNodeScale(node, c.mode);
        if (c.scalesX) {
            EXPECT_FLOAT_EQ(node->getScaleX(), 2.f * r);
            EXPECT_FLOAT_EQ(node->getScaleY(), 3.f);
        } else {
            EXPECT_FLOAT_EQ(node->getScaleX(), 2.f);
            EXPECT_FLOAT_EQ(node->getScaleY(), 3.f / r);
        }
    }
}

}  // namespace
