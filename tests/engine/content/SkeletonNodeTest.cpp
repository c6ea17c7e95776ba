// Skeletal animations: posing bones and slots at a time, completion at the fixed step, drawing
// regions on their bones with the slot's blend, and bad files.
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/Log.h"
#include "engine/content/SkeletonNode.h"
#include "engine/scene/Renderer.h"

namespace pe::test {
namespace {

constexpr const char* kSkeleton = "anieff/test/skeleton.json";
constexpr const char* kAtlas = "anieff/test/skeleton.atlas";

::testing::AssertionResult near(Vec2 actual, Vec2 expected) {
    if (std::abs(actual.x - expected.x) < 1e-3f && std::abs(actual.y - expected.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not (" << expected.x << ", "
                                         << expected.y << ")";
}

/// A node whose per-frame update calls `f`.
class EveryFrame : public Node {
public:
    bool init(std::function<void()> f) {
        f_ = std::move(f);
        scheduleUpdate();
        return true;
    }
    void update(float) override { f_(); }

private:
    template <class T, class... Args>
    friend T* pe::createAutoreleased(Args&&... args);
    EveryFrame() = default;
    std::function<void()> f_;
};

class SkeletonNodeTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        skeleton_ = SkeletonNode::createWithFile(kSkeleton, kAtlas);
        ASSERT_NE(skeleton_, nullptr);
        skeleton_->setCompleteListener([this](int track, const std::string& name) {
            completions_.push_back(name + "@" + std::to_string(track) + " after " + std::to_string(updates_));
        });
    }
    void updates(int count) {
        for (int i = 0; i < count; ++i) {
            ++updates_;
            skeleton_->update(kDt);
        }
    }
    Vec2 boneOrigin(const char* bone) const { return skeleton_->getBoneToNodeTransform(bone)->apply({0, 0}); }

    SkeletonNode* skeleton_ = nullptr;
    std::vector<std::string> completions_;
    int updates_ = 0;
};

TEST_F(SkeletonNodeTest, SetupPoseChainsParentsWhateverTheirOrderInTheFile) {
    EXPECT_TRUE(near(boneOrigin("arm"), {10, 5}));
    EXPECT_TRUE(near(boneOrigin("hand"), {30, 5}));
    EXPECT_EQ(skeleton_->getCurrentAnimationName(1), "");
    EXPECT_TRUE(skeleton_->isComplete(1));
}

TEST_F(SkeletonNodeTest, PoseAtATimeAddsTranslateAndRotateToTheSetup) {
    ASSERT_TRUE(skeleton_->setAnimation(1, "animation", false));
    updates(15);  // 0.25 s of 0.5
    const SkeletonBonePose arm = *skeleton_->getBonePose("arm");
    EXPECT_NEAR(arm.x, 10.f + 50.f, 1e-3f);
    EXPECT_NEAR(arm.y, 5.f, 1e-3f);
    EXPECT_NEAR(arm.rotation, 45.f, 1e-3f);
    EXPECT_NEAR(skeleton_->getCurrentTime(1), 0.25f, 1e-5f);
    // The hand hangs 20 units along the arm, which has turned 45 degrees clockwise.
    const float d = 20.f * std::sqrt(0.5f);
    EXPECT_TRUE(near(boneOrigin("hand"), {60.f + d, 5.f - d}));
    // Scale multiplies the setup; a step key holds until the next.
    EXPECT_NEAR(skeleton_->getBonePose("hand")->scaleX, 2.f, 1e-5f);
    EXPECT_NEAR(skeleton_->getBonePose("hand")->scaleY, 3.f, 1e-5f);
    EXPECT_EQ(skeleton_->getSlotColor("spark")->a, 128);
    EXPECT_EQ(skeleton_->getSlotColor("ring"), Color4B(255, 128, 0, 255));  // not keyed: its setup colour

    updates(15);
    EXPECT_NEAR(skeleton_->getBonePose("arm")->rotation, 90.f, 1e-3f);
    EXPECT_TRUE(near(boneOrigin("hand"), {110, -15}));
}

TEST_F(SkeletonNodeTest, ASingleAnimationCompletesInTheUpdateThatReachesItsEnd) {
    skeleton_->setAnimation(1, "animation", false);
    updates(29);
    EXPECT_TRUE(completions_.empty());
    EXPECT_FALSE(skeleton_->isComplete(1));
    updates(1);
    EXPECT_EQ(completions_, std::vector<std::string>{"animation@1 after 30"});
    EXPECT_TRUE(skeleton_->isComplete(1));
    updates(60);  // stays on its last pose, reported once
    EXPECT_EQ(completions_.size(), 1u);
    EXPECT_NEAR(skeleton_->getBonePose("arm")->rotation, 90.f, 1e-3f);
}

TEST_F(SkeletonNodeTest, ALoopReportsTheEndOfEveryPass) {
    skeleton_->setAnimation(0, "animation", true);
    updates(91);
    EXPECT_EQ(completions_, (std::vector<std::string>{"animation@0 after 30", "animation@0 after 60",
                                                      "animation@0 after 90"}));
    EXPECT_FALSE(skeleton_->isComplete(0));
    EXPECT_NEAR(skeleton_->getCurrentTime(0), kDt, 1e-4f);
}

TEST_F(SkeletonNodeTest, TimeScaleAndTheSchedulerDriveTime) {
    skeleton_->setTimeScale(2.f);
    skeleton_->setAnimation(1, "animation", false);
    scene_->addChild(skeleton_);  // updated every frame while in the running scene
    EXPECT_EQ(framesUntil([&] { return skeleton_->isComplete(1); }), 15);
    frames(5);  // finished: the node rests
    // Started again, in the scene and after it left it and came back.
    skeleton_->setAnimation(1, "animation", false);
    EXPECT_EQ(framesUntil([&] { return skeleton_->isComplete(1); }), 15);
    const pe::RefPtr<pe::SkeletonNode> held(skeleton_);
    skeleton_->removeFromParent();
    skeleton_->setAnimation(1, "animation", false);
    scene_->addChild(skeleton_);
    EXPECT_EQ(framesUntil([&] { return skeleton_->isComplete(1); }), 15);
}

TEST_F(SkeletonNodeTest, OutOfTheSceneTimeStandsStillAndGoesOnWhenBack) {
    // Taken out half-way, with or without cleanup: the animation waits and then plays its rest.
    const pe::RefPtr<pe::SkeletonNode> held(skeleton_);
    for (const bool cleanup : {false, true}) {
        skeleton_->setAnimation(1, "animation", false);  // 30 frames
        scene_->addChild(skeleton_);
        frames(10);
        skeleton_->removeFromParentAndCleanup(cleanup);
        frames(20);
        EXPECT_NEAR(skeleton_->getCurrentTime(1), 10 * kDt, 1e-4f) << "cleanup " << cleanup;
        EXPECT_FALSE(Director::getInstance().getScheduler().isTargetPaused(skeleton_)) << "cleanup " << cleanup;
        scene_->addChild(skeleton_);
        EXPECT_EQ(framesUntil([&] { return skeleton_->isComplete(1); }), 20) << "cleanup " << cleanup;
        skeleton_->removeFromParent();
    }
}

TEST_F(SkeletonNodeTest, AClockGivesItsSkeletonsTheTimesOfUpdatesOfTheirOwn) {
    // Two skeletons on a clock beside two on their own updates, one of each started before the
    // frame and one from an update that runs after the clock's: every frame, the same times.
    auto* clock = SkeletonClock::create();
    scene_->addChild(clock);
    std::vector<RefPtr<SkeletonNode>> clocked, own;
    for (int k = 0; k < 2; ++k) {
        clocked.emplace_back(SkeletonNode::createWithFile(kSkeleton, kAtlas));
        clocked.back()->setClock(clock);
        own.emplace_back(SkeletonNode::createWithFile(kSkeleton, kAtlas));
    }
    const auto show = [&](std::size_t k) {
        for (SkeletonNode* node : {clocked[k].get(), own[k].get()}) {
            node->setAnimation(1, "animation", false);  // 30 frames
            if (!node->getParent()) scene_->addChild(node);
        }
    };
    int frame = 0;
    auto* starter = createAutoreleased<EveryFrame>([&] {
        if (++frame == 5 || frame == 40) show(1);  // the second time restarted, not added
    });
    scene_->addChild(starter);
    show(0);
    for (int f = 1; f <= 80; ++f) {
        frames(1);
        for (std::size_t k = 0; k < 2; ++k) {
            ASSERT_EQ(clocked[k]->getCurrentTime(1), own[k]->getCurrentTime(1)) << "frame " << f << " skeleton " << k;
            ASSERT_EQ(clocked[k]->isComplete(1), own[k]->isComplete(1)) << "frame " << f << " skeleton " << k;
        }
        if (f == 60) {
            clocked[0]->setAnimation(1, "animation", true);
            own[0]->setAnimation(1, "animation", true);
        }
        if (f == 70) {
            clocked[0]->removeFromParent();
            own[0]->removeFromParent();
        }
    }
    // Finished or gone, a skeleton leaves the clock; only the one restarted at frame 40 ticks.
    EXPECT_EQ(clock->tickingCount(), 0u);
    clocked[1]->setAnimation(1, "animation", false);
    EXPECT_EQ(clock->tickingCount(), 1u);
}

TEST_F(SkeletonNodeTest, AClockKeepsTheTimesWhenSkeletonsLeaveOrComeBackWhileItTicks) {
    // The first skeleton's completion, inside the clock's pass, takes the second (later in the
    // list) out of the scene and back and destroys the third: the second keeps the times of one
    // on its own update, the third leaves nothing behind in the list.
    const RefPtr<SkeletonClock> clock(SkeletonClock::create());
    scene_->addChild(clock);
    struct Three {
        RefPtr<SkeletonNode> first, second;
    };
    const auto make = [&](SkeletonClock* on) {
        SkeletonNode* nodes[3];
        for (SkeletonNode*& node : nodes) {
            node = SkeletonNode::createWithFile(kSkeleton, kAtlas);
            node->setClock(on);
            node->setAnimation(1, "animation", node != nodes[0]);  // the first plays once, 30 frames
            scene_->addChild(node);
        }
        nodes[0]->setCompleteListener([this, second = nodes[1], third = nodes[2]](int, const std::string&) {
            second->removeFromParent();  // held by the test
            scene_->addChild(second);
            third->removeFromParent();  // its last holder
        });
        return Three{nodes[0], nodes[1]};
    };
    const Three clocked = make(clock), own = make(nullptr);
    for (int f = 1; f <= 75; ++f) {  // the first ends in frame 30
        frames(1);
        ASSERT_EQ(clocked.second->getCurrentTime(1), own.second->getCurrentTime(1)) << "frame " << f;
    }
    EXPECT_TRUE(clocked.first->isComplete(1));
    EXPECT_EQ(clock->tickingCount(), 1u);  // the second: the first has finished, the third is gone

    // Out of the scene the clock stops; a skeleton still on it waits and then leaves it.
    clock->removeFromParent();
    const float time = clocked.second->getCurrentTime(1);
    frames(5);
    EXPECT_EQ(clocked.second->getCurrentTime(1), time);
    clocked.second->removeFromParent();
    EXPECT_EQ(clock->tickingCount(), 0u);
}

TEST_F(SkeletonNodeTest, AQueuedAnimationFollowsTheCurrentOne) {
    skeleton_->setAnimation(1, "animation", false);
    ASSERT_TRUE(skeleton_->addAnimation(1, "idle", true));
    updates(30);
    EXPECT_EQ(skeleton_->getCurrentAnimationName(1), "idle");
    updates(30);
    EXPECT_NEAR(skeleton_->getBonePose("root")->y, 15.f, 1e-2f);
}

TEST_F(SkeletonNodeTest, ARestartPlaysTheTracksAnimationAgainFromItsBeginning) {
    EXPECT_FALSE(skeleton_->restartAnimation(1, false));  // an empty track has nothing to play again
    EXPECT_EQ(skeleton_->getCurrentAnimationName(1), "");
    skeleton_->setAnimation(1, "animation", false);
    skeleton_->addAnimation(1, "idle", true);
    updates(20);
    ASSERT_TRUE(skeleton_->restartAnimation(1, true));
    EXPECT_EQ(skeleton_->getCurrentTime(1), 0.f);
    updates(91);  // looping now, and what was queued is dropped
    EXPECT_EQ(skeleton_->getCurrentAnimationName(1), "animation");
    EXPECT_EQ(completions_, (std::vector<std::string>{"animation@1 after 50", "animation@1 after 80",
                                                      "animation@1 after 110"}));
}

TEST_F(SkeletonNodeTest, ALaterTrackOverridesOnlyWhatItKeys) {
    skeleton_->setAnimation(0, "animation", false);
    skeleton_->setAnimation(2, "idle", false);
    updates(30);
    EXPECT_NEAR(skeleton_->getBonePose("arm")->rotation, 90.f, 1e-3f);
    EXPECT_NEAR(skeleton_->getBonePose("root")->y, 15.f, 1e-2f);
}

TEST_F(SkeletonNodeTest, AListenerMayReplaceTheAnimationOrRemoveTheNode) {
    scene_->addChild(skeleton_);
    skeleton_->setCompleteListener([this](int track, const std::string&) {
        if (skeleton_->getCurrentAnimationName(track) == "animation") skeleton_->setAnimation(track, "idle", false);
        else skeleton_->removeFromParent();
    });
    skeleton_->setAnimation(1, "animation", false);
    frames(30);
    EXPECT_EQ(skeleton_->getCurrentAnimationName(1), "idle");
    frames(60);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodeTest, UnknownAnimationsAreRefusedAndLogged) {
    LogCapture log;
    EXPECT_FALSE(skeleton_->setAnimation(1, "explode", false));
    EXPECT_FALSE(skeleton_->addAnimation(1, "explode", false));
    EXPECT_TRUE(log.contains("explode"));
    EXPECT_EQ(skeleton_->getAnimationNames(), (std::vector<std::string>{"animation", "idle"}));
    EXPECT_FLOAT_EQ(skeleton_->getAnimationDuration("idle"), 1.f);  // its latest key
}

/// Records textured draws and blend changes in order.
class BlendRecorder : public Renderer {
public:
    struct Draw {
        Rect source;
        Size size;
        AffineTransform toWorld;
        Color4B tint;
        BlendMode blend;
    };
    std::vector<Draw> draws;
    std::vector<BlendMode> changes;
    void drawTexture(const Texture&, const Rect& source, const Size& size, const AffineTransform& toWorld,
                     Color4B tint) override {
        draws.push_back({source, size, toWorld, tint, blend_});
    }
    void fillRect(const Rect&, const AffineTransform&, Color4B) override {}
    void pushClip(const Rect&) override {}
    void popClip() override {}
    void setBlendMode(BlendMode mode) override {
        blend_ = mode;
        changes.push_back(mode);
    }

private:
    BlendMode blend_ = BlendMode::Normal;
};

TEST_F(SkeletonNodeTest, DrawsEachRegionCentredOnItsBoneWithItsBlend) {
    skeleton_->setPosition(100, 200);
    skeleton_->setOpacity(128);
    scene_->addChild(skeleton_);
    BlendRecorder renderer;
    scene_->visit(renderer, RenderState{});
    ASSERT_EQ(renderer.draws.size(), 2u);  // "ghost" draws a region the atlas lacks

    const auto& ring = renderer.draws[0];
    EXPECT_EQ(ring.source, Rect(0, 0, 40, 20));
    EXPECT_EQ(ring.size, Size(40, 20));
    EXPECT_TRUE(near(ring.toWorld.apply({20, 10}), {110, 205}));  // the region's centre on "arm"
    EXPECT_EQ(ring.tint, Color4B(255, 128, 0, 128));
    EXPECT_EQ(ring.blend, BlendMode::Normal);

    const auto& spark = renderer.draws[1];  // the region named like the slot
    EXPECT_EQ(spark.source, Rect(40, 0, 10, 10));
    EXPECT_TRUE(near(spark.toWorld.apply({5, 5}), {130, 205}));
    EXPECT_EQ(spark.blend, BlendMode::Additive);
    EXPECT_EQ(renderer.changes, (std::vector<BlendMode>{BlendMode::Additive, BlendMode::Normal}));
}

TEST_F(SkeletonNodeTest, ScaleMultipliesEveryLength) {
    SkeletonNode* half = SkeletonNode::createWithFile(kSkeleton, kAtlas, 0.5f);
    ASSERT_NE(half, nullptr);
    EXPECT_TRUE(near(half->getBoneToNodeTransform("hand")->apply({0, 0}), {15, 2.5f}));
    // The corner of the ring's region, 20 x 10 from the arm, moves in by half as well.
    EXPECT_TRUE(near(half->getBoneToNodeTransform("arm")->apply({20, 10}), {15, 7.5f}));
}

TEST_F(SkeletonNodeTest, NodesShareTheParsedFiles) {
    const auto binding = loadSkeletonBinding(kSkeleton, kAtlas);
    SkeletonNode* second = SkeletonNode::createWithFile(kSkeleton, kAtlas);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(loadSkeletonBinding(kSkeleton, kAtlas), binding);
    EXPECT_EQ(loadSkeletonData(kSkeleton), binding->skeleton);
    // Independent poses all the same.
    skeleton_->setAnimation(1, "animation", false);
    updates(30);
    EXPECT_NEAR(second->getBonePose("arm")->rotation, 0.f, 1e-6f);
}

struct BadFiles {
    const char* skeleton;
    const char* atlas;
    const char* logged;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const BadFiles& c, std::ostream* os) { *os << c.skeleton << " with " << c.atlas; }

class SkeletonFileTable : public ContentTest, public ::testing::WithParamInterface<BadFiles> {};

TEST_P(SkeletonFileTable, BadFilesGiveNullAndNameTheFile) {
    LogCapture log;
    EXPECT_EQ(SkeletonNode::createWithFile(GetParam().skeleton, GetParam().atlas), nullptr);
    EXPECT_TRUE(log.contains(GetParam().logged)) << testing::PrintToString(log.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SkeletonFileTable,
    ::testing::Values(BadFiles{kSkeleton, "anieff/test/missing.atlas", "anieff/test/missing.atlas"},
                      BadFiles{"anieff/test/missing.json", kAtlas, "anieff/test/missing.json"},
                      BadFiles{"anieff/test/broken.json", kAtlas, "anieff/test/broken.json: line 4, column 21: "},
                      BadFiles{"anieff/test/orphan.json", kAtlas, "anieff/test/orphan.json: bones[1]: unknown parent 'shoulder'"},
                      BadFiles{kSkeleton, "ui/Main.csb", "ui/Main.csb: 'format' is 'pebbleton-layout'"}));

TEST_F(ContentTest, AMissingAtlasPictureIsLoggedAndTheNodeDrawsNothing) {
    TextureCache::getInstance().removeAllTextures();  // no picture for the atlas now
    LogCapture log;
    SkeletonNode* skeleton = SkeletonNode::createWithFile(kSkeleton, kAtlas);
    ASSERT_NE(skeleton, nullptr);
    EXPECT_TRUE(log.contains("anieff/test/skeleton.png"));
    EXPECT_TRUE(log.contains("slot 'ghost' draws region 'nowhere'"));
    EXPECT_TRUE(log.contains("anieff/test/skeleton.atlas: regions.bad: must be [x, y, width, height]"));
    EXPECT_TRUE(skeleton->setAnimation(1, "animation", true));
}

}  // namespace
}  // namespace pe::test
