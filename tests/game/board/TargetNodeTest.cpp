// The goal display: its picture, its count, and the flag animation played once.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "engine/ui/Text.h"

namespace {

// Follows one goal display from a pending count to a finished goal. Each test builds a node in a
// running scene, then changes its count and calls updateState, which brings picture, label and
// flag in line with the fields.
class TargetNodeTest : public boardtest::EngineTest {
protected:
    // kind and count must be set before updateState, which reads them.
    TargetNode* shown(int kind, int count) {
        pe::Scene* scene = pe::Scene::create();
        pe::Director::getInstance().runWithScene(scene);
        frames(1);
        TargetNode* node = TargetNode::create();
        node->kind = kind;
        node->count = count;
        scene->addChild(node);
        node->updateState();
        return node;
    }
};

TEST_F(TargetNodeTest, PictureFillsTheDisplayAndStrawberryShowsItsEffectPicture) {
    TargetNode* node = shown(1142, 4);
    ASSERT_NE(node->target->getTexture(), nullptr);
    EXPECT_EQ(node->target->getTexture()->getPath(), "candy/11420.png");
    const pe::Size picture = node->target->getContentSize();
    // Scale times picture size is compared on each axis, so the result holds whatever the
    // picture's own size.
    EXPECT_FLOAT_EQ(node->target->getScaleX() * picture.width, 91.2f);
    EXPECT_FLOAT_EQ(node->target->getScaleY() * picture.height, 91.2f);
    EXPECT_TRUE(node->countLabel->isVisible());
    EXPECT_EQ(node->countLabel->getString(), "4");
    EXPECT_FALSE(node->complete->isVisible());
    EXPECT_EQ(node->complete->getTag(), TargetNode::kFlagPending);
}

TEST_F(TargetNodeTest, ReachingZeroPlaysTheFlagOnce) {
    TargetNode* node = shown(1101, 1);
    ASSERT_TRUE(node->timeline);
    EXPECT_FALSE(node->timeline->isPlaying());

    node->count = 0;
    node->updateState();
    EXPECT_FALSE(node->countLabel->isVisible());
    EXPECT_TRUE(node->complete->isVisible());
    EXPECT_EQ(node->complete->getTag(), TargetNode::kFlagPlayed);
    EXPECT_TRUE(node->timeline->isPlaying());

    seconds(3.0);  // the flag animation ends and stays on its last frame
    ASSERT_FALSE(node->timeline->isPlaying());
    // The count is still 0 here. The timeline has to have stopped first, or a restart could not be
    // told from the first run.
    node->updateState();
    EXPECT_FALSE(node->timeline->isPlaying());
    EXPECT_EQ(node->complete->getTag(), TargetNode::kFlagPlayed);
}

}  // namespace
