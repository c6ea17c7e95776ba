/*
 * Checks the scene graph from outside: it builds small trees, runs them under the shared director
 * and compares logs, counts and transforms with values worked out by hand. The tests cover
 * ownership, lifecycle order, what removal with and without cleanup leaves registered, draw order
 * and clipping, and geometry. Raw node pointers stay valid through the autorelease pool only until
 * it drains, which a frame does too, so a node that must outlast a frame needs a parent, a RefPtr
 * or a retain. The recording nodes share the fixture's log, which tests clear between phases to
 * compare one phase at a time.
 */
#include "SceneTestSupport.h"

#include <utility>
#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Event.h"
#include "engine/scene/Layer.h"

namespace pe::test {
namespace {

using NodeTest = SceneTest;

/// A renderer that writes down fills (by colour's red value) and clips in order.
class ClipOrderRecorder : public Renderer {
public:
    // One flat list for fills and clips, since the order between the two kinds is what the test
    // compares.
    std::vector<std::string> calls;
    void drawTexture(const Texture&, const Rect&, const Size&, const AffineTransform&, Color4B) override {}
    void fillRect(const Rect&, const AffineTransform&, Color4B color) override { calls.push_back(std::to_string(color.r)); }
    // The width alone identifies the clip, cut to a whole number: 10.f is written as "clip10".
    void pushClip(const Rect& rect) override { calls.push_back("clip" + std::to_string(int(rect.size.width))); }
    void popClip() override { calls.push_back("pop"); }
};

/// A white layer that clips the children named "in" to a 10-wide rectangle.
class ClippingParent : public LayerColor {
public:
    // Each "in" child gets the address of the same member, so both the pointer and the rectangle
    // match between neighbours. A null result means the child is drawn without a clip.
    const Rect* getChildClip(const Node& child, const RenderState&) override {
        return child.getName() == "in" ? &clip_ : nullptr;
    }
    static ClippingParent* create() {
        auto* node = new ClippingParent();
        node->initWithColor(Color4B(255, 255, 255, 255));
        node->autorelease();
        return node;
    }

private:
    Rect clip_{0.f, 0.f, 10.f, 10.f};
};

// Consecutive children with the same clip share one push; the parent's own drawing and the
// children between stay unclipped; nothing is left pushed.
TEST_F(NodeTest, ChildClipsWrapRunsOfChildrenButNotTheNodesOwnDrawing) {
    ClippingParent* parent = ClippingParent::create();
    // The red value serves as the child's identity in the recorder, so each child needs its own,
    // different from the parent's 255.
    const auto child = [&](int red, int z, const char* name) {
        LayerColor* layer = LayerColor::create(Color4B(std::uint8_t(red), 0, 0, 255));
        parent->addChild(layer, z, name);
    };
    child(2, -1, "in");
    child(3, 1, "in");
    child(4, 1, "in");
    child(5, 2, "out");
    child(6, 3, "in");
    ClipOrderRecorder renderer;
    parent->visit(renderer, RenderState{});
    // Child 2 has z -1, so its clip opens and closes before the parent's own fill, 255. Children 3
    // and 4 follow each other and share one push. Child 5 has no clip, which forces a pop before
    // it and a new push for 6, and the last pop balances that push.
    const std::vector<std::string> expected = {"clip10", "2", "pop", "255", "clip10", "3", "4", "pop", "5",
                                               "clip10", "6", "pop"};
    EXPECT_EQ(renderer.calls, expected);
}

TEST_F(NodeTest, ChildrenAreRetainedWhileAttached) {
    // The counter is static and outlives a test, so it is set to zero before the first node is
    // made.
    CountedNode::alive = 0;
    RefPtr<Node> parent = Node::create();
    Node* child = CountedNode::create();
    parent->addChild(child, 3, "kid");
    // Drops the pool's references. The child is left with its parent's reference alone, hence the
    // count of 1 below, while the parent lives on through the RefPtr.
    AutoreleasePool::current().drain();
    EXPECT_EQ(CountedNode::alive, 1);
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(child->getLocalZOrder(), 3);
    EXPECT_EQ(parent->getChildByName("kid"), child);
    parent = nullptr;  // the last reference: the child goes with it
    EXPECT_EQ(CountedNode::alive, 0);
}

TEST_F(NodeTest, TreeQueriesAndRefusals) {
    // Has to exist before the refused calls: each of the five adds one line, and the count below
    // relies on the accepted calls logging nothing.
    LogCapture capture;
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    b->setName("deep");
    scene->addChild(a, 0, 11);
    a->addChild(b);
    EXPECT_EQ(scene->getChildByTag(11), a);
    EXPECT_EQ(scene->findDescendantByName("deep"), b);
    EXPECT_EQ(b->getScene(), scene);
    EXPECT_EQ(Node::create()->getScene(), nullptr);

    scene->addChild(b);        // already has a parent
    b->addChild(a);            // would make a cycle
    scene->addChild(nullptr);  // null
    // Unlike `a` above, `root` has no parent, so putting it under `leaf` can be refused only
    // because of the cycle.
    Node* root = Node::create();
    Node* leaf = Node::create();
    root->addChild(leaf);
    leaf->addChild(root);  // a root under its own child
    leaf->addChild(leaf);  // a node under itself
    EXPECT_EQ(capture.lines().size(), 5u);
    EXPECT_EQ(b->getParent(), a);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(leaf->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AddingToARunningParentEntersAtOnceAndRemovalExits) {
    Scene* scene = runScene();
    RecordingNode* parent = RecordingNode::create("p", &log);
    // The parent is not running yet, so this add logs nothing; the child enters later, along with
    // its parent.
    parent->addChild(RecordingNode::create("c", &log));
    scene->addChild(parent);
    // The enter calls reach the whole subtree before the first enterDone. The recorder writes its
    // entry before calling the base, so a parent is logged ahead of its children.
    EXPECT_EQ(log, (Log{"p:enter", "c:enter", "p:enterDone", "c:enterDone"}));
    EXPECT_TRUE(parent->isRunning());

    log.clear();
    parent->removeFromParent();
    // For exit the recorder writes after the base call, and the base takes the children out first,
    // so "c:exit" comes before "p:exit". The exitStart entries are written before the base call
    // and run from the parent down.
    EXPECT_EQ(log, (Log{"p:exitStart", "c:exitStart", "c:exit", "p:exit"}));
    // The pool still holds the parent, as nothing has drained it since the node was created; after
    // a frame this pointer would dangle.
    EXPECT_FALSE(parent->isRunning());

    log.clear();
    Node* detached = Node::create();
    detached->addChild(RecordingNode::create("quiet", &log));
    detached->removeAllChildren();  // not running: no lifecycle calls
    EXPECT_TRUE(log.empty());
}

/// A node that adds `added` to its parent as it leaves the scene.
class AddingOnExit : public Node {
public:
    // Keeps a plain pointer without retaining it, so the caller must hold `added` until this node
    // has exited.
    static AddingOnExit* create(Node* added) {
        auto* node = new AddingOnExit();
        node->added_ = added;
        node->autorelease();
        return node;
    }
    // Relies on the parent link still being set while the exit runs; without a parent nothing is
    // added. The pointer is emptied before addChild is entered, so a later exit does not add the
    // node again.
    void onExit() override {
        Node::onExit();
        if (added_ && getParent()) getParent()->addChild(std::exchange(added_, nullptr));
    }

private:
    Node* added_ = nullptr;
};

TEST_F(NodeTest, RemovingAllChildrenExitsAndReleasesEachAndKeepsWhatTheirExitsAdd) {
    Scene* scene = runScene();
    for (const int count : {0, 3}) {  // the node that adds alone, and after three others
        log.clear();
        Node* parent = Node::create();
        scene->addChild(parent);
        // These references keep the children alive past the removal, so that their state can be
        // read and a count of 1 means that nobody else holds them.
        std::vector<RefPtr<Node>> children;
        Log exits;
        for (int k = 0; k < count; ++k) {
            const std::string name = "c" + std::to_string(k);
            children.emplace_back(RecordingNode::create(name, &log));
            parent->addChild(children.back().get());
            // Each child finishes its exit before the next one starts: c0:exitStart, c0:exit,
            // c1:exitStart and so on, not all the starts first.
            exits.insert(exits.end(), {name + ":exitStart", name + ":exit"});
        }
        const RefPtr<Node> added(RecordingNode::create("new", &log));
        // Added last, so the new node arrives when the removal has already dealt with the others.
        // This node does not log, so only the entries of the node it adds follow in the expected
        // list.
        children.emplace_back(AddingOnExit::create(added.get()));
        parent->addChild(children.back().get());
        exits.insert(exits.end(), {"new:enter", "new:enterDone"});
        // Takes the pool's references out of the counts: each child is then held by its parent and
        // by the vector, and by the vector alone after the removal.
        AutoreleasePool::current().drain();
        log.clear();
        parent->removeAllChildren();
        EXPECT_EQ(log, exits) << count << " children before";
        for (const RefPtr<Node>& child : children) {
            EXPECT_EQ(child->getParent(), nullptr);
            EXPECT_FALSE(child->isRunning());
            EXPECT_EQ(child->getReferenceCount(), 1u) << "released by the parent";
        }
        // An assertion that ends the test, since the next line reads element 0.
        ASSERT_EQ(parent->getChildrenCount(), 1u) << "what an exit added stays";
        EXPECT_EQ(parent->getChildren()[0], added.get());
        EXPECT_TRUE(added->isRunning());
        // Takes this round's parent out of the scene before the next round. Its remaining child
        // logs its exit here, which is why the loop starts by clearing the log.
        parent->removeFromParent();
    }
}

TEST_F(NodeTest, RemovalWithCleanupStopsActionsTimersAndListenersWithoutItPauses) {
    Scene* scene = runScene();
    Node* keptNode = Node::create();
    Node* cleaned = Node::create();
    int ticks = 0;
    for (Node* node : {keptNode, cleaned}) {
        scene->addChild(node);
        // The action, timer and listener sit one level below the removed node, so both the cleanup
        // and the pause have to reach down the subtree.
        Node* grandchild = Node::create();
        node->addChild(grandchild);
        grandchild->runAction(MoveBy::create(1.f, {1.f, 0.f}));
        grandchild->schedule([&](float) { ++ticks; }, 0.f, "tick");
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), grandchild);
    }
    // The removal gives up the scene's reference and the frames below drain the pool; without this
    // retain the node would be destroyed before it is added again.
    keptNode->retain();
    keptNode->removeFromParentAndCleanup(false);
    cleaned->removeFromParentAndCleanup(true);
    // No frame has run yet, so the pool still holds the cleaned subtree: its action and listener
    // are gone through the cleanup, not through a destructor. The one left of each belongs to the
    // kept subtree, where paused actions still count.
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 1u);
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 1u);
    frames(2);
    EXPECT_EQ(ticks, 0);  // the kept one is paused
    scene->addChild(keptNode);
    keptNode->release();
    frames(2);
    // Entering the scene resumes the timer, and an interval of 0 fires once a frame, so two frames
    // give 2. The one-second move is still under way after them.
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(keptNode->getChildren()[0]->getNumberOfRunningActions(), 1u);
}

TEST_F(NodeTest, ADestroyedNodeLeavesNoActionTimerOrListenerBehind) {
    Scene* scene = runScene();
    Node* node = Node::create();
    scene->addChild(node);
    int fired = 0;
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++fired; })));
    node->schedule([&](float) { ++fired; }, 0.1f, "t");
    node->scheduleUpdate();
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), node);
    // Used only as a lookup key once the node is gone, and never dereferenced.
    const void* address = node;
    node->removeFromParentAndCleanup(false);  // no cleanup: the destructor has to unregister
    EXPECT_TRUE(director().getScheduler().isScheduled("t", address));
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 1u);
    frames(1);  // the drain destroys the node
    EXPECT_FALSE(director().getScheduler().isScheduled("t", address));
    // The pause mark is looked up by address, so one left behind would also answer for a later
    // target at the same address.
    EXPECT_FALSE(director().getScheduler().isTargetPaused(address));
    EXPECT_EQ(director().getActionManager().getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director().getEventDispatcher().listenerCount(), 0u);
    // Twenty frames are about 0.33 s, well past the 0.1 s at which the sequence and the timer
    // would have fired.
    frames(20);
    EXPECT_EQ(fired, 0);
}

/// Counts its per-frame updates.
class TickingNode : public Node {
public:
    int ticks = 0;
    void update(float) override { ++ticks; }
    static TickingNode* create() { return createAutoreleased<TickingNode>(); }
    /// One added to `parent` with its update scheduled.
    static TickingNode* scheduledIn(Node* parent) {
        TickingNode* node = create();
        parent->addChild(node);
        node->scheduleUpdate();
        return node;
    }
};

TEST_F(NodeTest, AnUpdateStoppedAndStartedAgainRunsOnlyWhileTheNodeIsInTheScene) {
    Scene* scene = runScene();
    TickingNode* node = TickingNode::scheduledIn(scene);
    frames(1);
    EXPECT_EQ(node->ticks, 1);
    node->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(node->ticks, 1);
    // Stands in for the scene's reference while the node is outside the tree, because the next
    // frame drains the pool. It is released once the scene holds the node again.
    node->retain();
    node->removeFromParentAndCleanup(false);
    node->scheduleUpdate();  // out of the scene: it waits, paused
    frames(1);
    EXPECT_EQ(node->ticks, 1);
    scene->addChild(node);
    node->release();
    // Entering resumes the update that was registered outside, with no further scheduleUpdate
    // call: 1 tick from before plus 2 frames makes 3.
    frames(2);
    EXPECT_EQ(node->ticks, 3);
}

TEST_F(NodeTest, ANodeStoppedWhileOutOfTheSceneIsNotLeftPausedByItsCleanup) {
    TickingNode* node = TickingNode::scheduledIn(runScene());
    frames(1);
    const RefPtr<TickingNode> keep(node);
    node->removeFromParentAndCleanup(false);
    EXPECT_TRUE(director().getScheduler().isTargetPaused(node));
    // With the update stopped first, the cleanup finds no registration left for this node and must
    // still clear the pause mark set by the removal.
    node->unscheduleUpdate();
    node->cleanup();
    EXPECT_FALSE(director().getScheduler().isTargetPaused(node));
}

// The director's reset drops every update, those of nodes outside the scene too: such a node
// registers its update afresh afterwards.
TEST_F(NodeTest, AnUpdateDroppedByAResetIsRegisteredAfreshAfterwards) {
    const RefPtr<TickingNode> node(TickingNode::create());
    node->scheduleUpdate();  // out of the scene: registered, paused
    director().reset();
    Scene* scene = runScene();
    scene->addChild(node.get());
    // If the node still took itself for registered after the reset, this call would do nothing and
    // the ticks would stay at 0.
    node->scheduleUpdate();
    frames(2);
    EXPECT_EQ(node->ticks, 2);
}

TEST_F(NodeTest, DrawOrderFollowsZThenArrivalWithNegativeZUnderTheParent) {
    RecordingNode* root = RecordingNode::create("root", &log);
    root->addChild(RecordingNode::create("z1", &log), 1);
    root->addChild(RecordingNode::create("z0a", &log), 0);
    root->addChild(RecordingNode::create("neg", &log), -1);
    Node* z0b = RecordingNode::create("z0b", &log);
    root->addChild(z0b, 0);
    RecordingNode* hidden = RecordingNode::create("hidden", &log);
    // Hiding a node skips its whole subtree, so neither it nor its visible child appears in the
    // expected draws.
    hidden->setVisible(false);
    hidden->addChild(RecordingNode::create("hiddenChild", &log));
    root->addChild(hidden, 2);
    FillRecorder renderer;
    root->visit(renderer, RenderState{});
    EXPECT_EQ(log, (Log{"neg:draw", "root:draw", "z0a:draw", "z0b:draw", "z1:draw"}));

    log.clear();
    // The z value stays 0, yet the call counts as a new arrival and moves the node behind z0b.
    root->reorderChild(root->getChildByName("z0a"), 0);  // now last among the z-0 children
    root->visit(renderer, RenderState{});
    EXPECT_EQ(log, (Log{"neg:draw", "root:draw", "z0b:draw", "z0a:draw", "z1:draw"}));
    EXPECT_EQ(root->getChildren()[0]->getName(), "z1");  // the child list keeps the order of adding
}

TEST_F(NodeTest, OpacityAndColourCascade) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    parent->setColor({255, 128, 0});
    child->setColor({128, 255, 255});
    // The displayed values are products scaled by 255: 128 * 128 / 255 is 64.25, stored as 64. Per
    // colour channel, 255 with 128 gives 128, 128 with 255 gives 128, and 0 stays 0. The child's
    // own opacity is left untouched.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    EXPECT_EQ(child->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_EQ(child->getOpacity(), 128);
}

// One row of the table below, filled by position, so the field order must match the initialisers.
// The rotation is in degrees, clockwise, and `box` is the expected result in the parent's space.
struct BoxCase {
    const char* name;
    Size content;
    Vec2 anchor;
    // When set, the position places the lower left corner instead of the anchor point, while scale
    // and rotation still work about the anchor.
    bool ignoreAnchor;
    Vec2 position;
    Vec2 scale;
    float rotation;
    Rect box;
};

/// The case as GoogleTest prints it in test names.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoundingBoxTest : public SceneTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBoxTest, IsTheContentRectUnderTheNodeToParentTransform) {
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.content);
    node->setAnchorPoint(c.anchor);
    node->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    node->setPosition(c.position);
    node->setScale(c.scale.x, c.scale.y);
    node->setRotation(c.rotation);
    const Rect box = node->getBoundingBox();
    // The tolerance covers float sines and cosines as well as the table's values rounded to four
    // decimals.
    EXPECT_NEAR(box.getMinX(), c.box.getMinX(), 1e-3f) << c.name;
    EXPECT_NEAR(box.getMinY(), c.box.getMinY(), 1e-3f) << c.name;
    EXPECT_NEAR(box.size.width, c.box.size.width, 1e-3f) << c.name;
    EXPECT_NEAR(box.size.height, c.box.size.height, 1e-3f) << c.name;
}

// In "layerLike" the anchor lands at (360 + 360, 640 + 640) = (720, 1280); four times the half
// size reaches back to 720 - 1440 = -720 and 1280 - 2560 = -1280. In "turnAboutCorner" a clockwise
// quarter turn maps (x, y) to (y, -x), so the box covers x 0 to 50 and y -100 to 0. The row names
// become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"plain", {100, 50}, {0, 0}, false, {10, 20}, {1, 1}, 0, {10, 20, 100, 50}},
        BoxCase{"centred", {100, 50}, {0.5f, 0.5f}, false, {10, 20}, {1, 1}, 0, {-40, -5, 100, 50}},
        BoxCase{"scaledAboutAnchor", {100, 50}, {0.5f, 0.5f}, false, {0, 0}, {2, 3}, 0, {-100, -75, 200, 150}},
        BoxCase{"flipped", {100, 50}, {0, 0}, false, {0, 0}, {-1, 1}, 0, {-100, 0, 100, 50}},
        BoxCase{"quarterTurn", {100, 50}, {0.5f, 0.5f}, false, {0, 0}, {1, 1}, 90, {-25, -50, 50, 100}},
        BoxCase{"eighthTurn", {100, 100}, {0.5f, 0.5f}, false, {0, 0}, {1, 1}, 45, {-70.7107f, -70.7107f, 141.4214f, 141.4214f}},
        BoxCase{"turnAboutCorner", {100, 50}, {0, 0}, false, {0, 0}, {1, 1}, 90, {0, -100, 50, 100}},
        BoxCase{"layerLike", {720, 1280}, {0.5f, 0.5f}, true, {360, 640}, {4, 4}, 0, {-720, -1280, 2880, 5120}},
        BoxCase{"ignoredAnchorUnscaled", {720, 1280}, {0.5f, 0.5f}, true, {0, 0}, {1, 1}, 0, {0, 0, 720, 1280}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeTest, RotationIsClockwiseAndConversionsRoundTrip) {
    Node* parent = Node::create();
    parent->setPosition(100.f, 100.f);
    parent->setRotation(90.f);
    Node* child = Node::create();
    child->setPosition(10.f, 0.f);
    parent->addChild(child);
    // The child's origin is (10, 0) in the parent; the quarter turn makes it (0, -10), and the
    // parent's position moves that to (100, 90).
    const Vec2 world = child->convertToWorldSpace({0.f, 0.f});
    EXPECT_NEAR(world.x, 100.f, 1e-4f);  // +x turned clockwise points down (y up)
    EXPECT_NEAR(world.y, 90.f, 1e-4f);
    const Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 0.f, 1e-4f);
    EXPECT_NEAR(back.y, 0.f, 1e-4f);
}

TEST_F(NodeTest, TheWorldTransformIsTheProductOfTheChainAsItsNodesChange) {
    // Parents that only move are passed by with an addition: the result must stay the product,
    // also once a parent that only moved is scaled or turned, and back.
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setPosition(7.f, -3.f);
    middle->setPosition(20.f, 30.f);
    leaf->setPosition(1.5f, 2.5f);
    leaf->setScale(0.5f);
    // Multiplies from the root down to the leaf and reads the local transforms anew on each call,
    // so it follows the changes made between the steps.
    const auto product = [&] {
        return root->getNodeToParentTransform() * middle->getNodeToParentTransform() * leaf->getNodeToParentTransform();
    };
    const auto expectProduct = [&](const char* step) {
        const AffineTransform got = leaf->getNodeToWorldTransform(), want = product();
        // The first element names std::pair, which fixes the element type for the plain brace
        // lists after it.
        for (const auto& [g, w] : {std::pair{got.a, want.a}, {got.b, want.b}, {got.c, want.c}, {got.d, want.d},
                                  {got.tx, want.tx}, {got.ty, want.ty}})
            EXPECT_FLOAT_EQ(g, w) << step;
    };
    expectProduct("moved parents");
    // Comes after the world transform has been read once, so a result kept from that read would
    // show up as a mismatch.
    middle->setScale(2.f, 3.f);
    expectProduct("a moved parent scaled");
    root->setRotation(30.f);
    expectProduct("the root turned");
    middle->setScale(1.f);
    root->setRotation(0.f);
    expectProduct("both back to moving only");
    // With the parents only moving, the leaf's origin is the sum of the positions: 7 + 20 + 1.5 =
    // 28.5 and -3 + 30 + 2.5 = 29.5. The leaf's own scale does not move its origin.
    EXPECT_EQ(leaf->convertToWorldSpace({0.f, 0.f}), Vec2(28.5f, 29.5f));
}

TEST_F(NodeTest, LayersAndScenesAreDesignSized) {
    // The view has a different size and a narrower shape than 720 by 1280, so a layer sized from
    // the view would fail the checks below.
    director().setView(View::create("t", {1080.f, 2340.f}));
    Layer* layer = Layer::create();
    EXPECT_EQ(layer->getContentSize(), Size(720.f, 1280.f));
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(Scene::create()->getBoundingBox(), Rect(0.f, 0.f, 720.f, 1280.f));
    // The four-part colour is split up: red, green and blue become the node's colour and the
    // alpha, 40, its opacity.
    LayerColor* colour = LayerColor::create(Color4B(10, 20, 30, 40), 50.f, 60.f);
    EXPECT_EQ(colour->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(colour->getOpacity(), 40);
    EXPECT_EQ(colour->getContentSize(), Size(50.f, 60.f));
}

}  // namespace
}  // namespace pe::test
