/*
 * Checks which listeners receive touches, keys and scrolls, and in what order. Listeners are
 * attached to nodes of a running scene, events are sent straight to the dispatcher, and the
 * callbacks write to a log that is compared with the expected sequence. Delivery goes through the
 * nodes in reverse draw order, topmost first. For touches, the answer to began decides who gets
 * the rest of the touch; for keys and scrolls, a callback can stop the event from going further
 * down.
 */
#include "SceneTestSupport.h"
#include "engine/scene/Event.h"
#include "engine/scene/EventDispatcher.h"

namespace pe::test {
namespace {

using Phase = TouchInput::Phase;

class EventTest : public SceneTest {
protected:
    // The scene has to be running, because listeners on nodes outside a running scene receive
    // nothing.
    void SetUp() override {
        SceneTest::SetUp();
        scene = runScene();
    }
    EventDispatcher& dispatcher() { return director().getEventDispatcher(); }

    /// A touch listener on `node` that logs "<name>:<phase>" and claims when `claims`.
    EventListenerTouchOneByOne* touchListener(Node* node, const std::string& name, bool claims, bool swallows) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(swallows);
        // The name is captured by value because the callbacks run long after this helper has
        // returned. The value returned here is the claim: without it the listener gets no moved,
        // ended or cancelled for that touch.
        listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
            log.push_back(name + ":began");
            return claims;
        };
        listener->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ":moved"); };
        listener->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ":ended"); };
        listener->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ":cancelled"); };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }
    Node* child(Node* parent, int z, const std::string& name) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }
    // One complete touch with id 0. Ending it leaves no claim behind for a later touch with the
    // same id.
    void tap() {
        dispatcher().dispatchTouch({Phase::Began, 0, {10.f, 10.f}});
        dispatcher().dispatchTouch({Phase::Moved, 0, {12.f, 10.f}});
        dispatcher().dispatchTouch({Phase::Ended, 0, {12.f, 10.f}});
    }

    Scene* scene = nullptr;
};

TEST_F(EventTest, TouchesReachTheTopmostNodeFirst) {
    // Draw order: back(z -1) , scene, low(z 0, added first) with its child, high(z 0), top(z 5).
    Node* top = child(scene, 5, "top");
    Node* low = child(scene, 0, "low");
    Node* lowChild = child(low, 0, "lowChild");
    Node* high = child(scene, 0, "high");
    Node* back = child(scene, -1, "back");
    // No listener claims or swallows, so began travels through the whole list and the log shows
    // the full order. The scene is named by hand to give its entry a fixed text.
    for (Node* node : std::initializer_list<Node*>{scene, back, low, lowChild, high, top}) touchListener(node, node == scene ? "scene" : node->getName(), false, false);
    top->setVisible(false);  // invisible nodes still get their listeners' events
    dispatcher().dispatchTouch({Phase::Began, 0, {1.f, 1.f}});
    // Exactly the reverse of the draw order: a child comes before its parent, and of two siblings
    // with equal z the one added later comes first.
    EXPECT_EQ(log, (Log{"top:began", "high:began", "lowChild:began", "low:began", "scene:began", "back:began"}));

    log.clear();
    // Both changes are made after the listeners were registered and after one dispatch, so an
    // order kept from before would fail the check.
    high->setLocalZOrder(-2);  // now below everything
    low->reorderChild(lowChild, -1);  // below its parent
    // Nobody claimed the touch, so ended logs nothing. It just closes touch 0 before the next
    // began.
    dispatcher().dispatchTouch({Phase::Ended, 0, {1.f, 1.f}});
    dispatcher().dispatchTouch({Phase::Began, 0, {1.f, 1.f}});
    EXPECT_EQ(log, (Log{"top:began", "low:began", "lowChild:began", "scene:began", "back:began", "high:began"}));
}

// The lower listener would claim too, but it is not even asked: a swallowed began hides the later
// phases from it as well.
TEST_F(EventTest, ASwallowingClaimHidesTheTouchFromListenersBelow) {
    Node* below = child(scene, 0, "below");
    Node* above = child(scene, 1, "above");
    touchListener(below, "below", true, false);
    touchListener(above, "above", true, true);
    tap();
    EXPECT_EQ(log, (Log{"above:began", "above:moved", "above:ended"}));
}

// Top refuses and drops out after began. Middle claims and lets the touch through, bottom claims
// it too, and both then follow it to the end, still topmost first.
TEST_F(EventTest, ClaimsWithoutSwallowingShareTheTouchAndRefusalsPassIt) {
    Node* bottom = child(scene, 0, "bottom");
    Node* middle = child(scene, 1, "middle");
    Node* top = child(scene, 2, "top");
    touchListener(bottom, "bottom", true, true);
    touchListener(middle, "middle", true, false);
    touchListener(top, "top", false, true);  // does not claim: swallowing has no effect
    tap();
    EXPECT_EQ(log, (Log{"top:began", "middle:began", "bottom:began", "middle:moved", "bottom:moved", "middle:ended",
                        "bottom:ended"}));
}

TEST_F(EventTest, DisabledAndNotRunningListenersGetNothing) {
    Node* disabled = child(scene, 2, "disabled");
    touchListener(disabled, "disabled", true, true)->setEnabled(false);
    Node* loose = Node::create();  // never added to the scene
    touchListener(loose, "loose", true, true);
    Node* removed = child(scene, 3, "removed");
    touchListener(removed, "removed", true, true);
    removed->retain();
    removed->removeFromParentAndCleanup(false);  // not running, listener kept
    touchListener(scene, "scene", true, false);
    tap();
    EXPECT_EQ(log, (Log{"scene:began", "scene:moved", "scene:ended"}));
    // A listener that gets no events still counts as registered: disabled, loose, removed and
    // scene make 4.
    EXPECT_EQ(dispatcher().listenerCount(), 4u);
    removed->release();
    frames(1);  // the drain destroys `removed` and `loose`, and with them their listeners
    // Those of the disabled node and the scene remain, as both nodes are still in the tree.
    EXPECT_EQ(dispatcher().listenerCount(), 2u);
}

TEST_F(EventTest, TouchCarriesLocationsFromBeganToEnded) {
    auto* listener = EventListenerTouchOneByOne::create();
    Vec2 start, previous, location;
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    // Runs for each move of the claimed touch and overwrites the variables, so the checks at the
    // end see the state of the last move.
    listener->onTouchMoved = [&](Touch* touch, Event* event) {
        start = touch->getStartLocation();
        previous = touch->getPreviousLocation();
        location = touch->getLocation();
        // The target is the node the listener was attached to.
        EXPECT_EQ(event->getCurrentTarget(), scene);
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
    dispatcher().dispatchTouch({Phase::Began, 3, {1.f, 2.f}});
    dispatcher().dispatchTouch({Phase::Moved, 3, {5.f, 6.f}});
    // Had this been mixed up with touch 3, the previous location below would be (50, 60) and not
    // (5, 6).
    dispatcher().dispatchTouch({Phase::Moved, 4, {50.f, 60.f}});  // another finger: ignored
    dispatcher().dispatchTouch({Phase::Moved, 3, {7.f, 9.f}});
    EXPECT_EQ(start, Vec2(1.f, 2.f));
    // The previous location is that of the move before, while the start stays where the touch
    // began.
    EXPECT_EQ(previous, Vec2(5.f, 6.f));
    EXPECT_EQ(location, Vec2(7.f, 9.f));
}

// Changes the listener list from inside a dispatch. The added listener must wait for a later
// touch, while b, removed before its turn, must no longer be called.
TEST_F(EventTest, ListenersAddedOrRemovedInACallbackTakeEffectAfterIt) {
    Node* a = child(scene, 1, "a");
    Node* b = child(scene, 0, "b");
    touchListener(b, "b", false, false);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        log.push_back("a:began");
        touchListener(scene, "new", false, false);
        // The callback goes on using its captures after this, so the listener has to outlive its
        // own call.
        a->removeFromParent();  // removes this very listener and the node
        b->removeFromParent();
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, a);
    dispatcher().dispatchTouch({Phase::Began, 0, {1.f, 1.f}});
    EXPECT_EQ(log, (Log{"a:began"}));
    // Lets the drain destroy the removed nodes and their listeners, so that the count at the end
    // is 1.
    frames(1);
    log.clear();
    dispatcher().dispatchTouch({Phase::Ended, 0, {1.f, 1.f}});
    dispatcher().dispatchTouch({Phase::Began, 0, {1.f, 1.f}});
    EXPECT_EQ(log, (Log{"new:began"}));
    EXPECT_EQ(dispatcher().listenerCount(), 1u);
}

TEST_F(EventTest, KeysGoTopmostFirstUntilPropagationStops) {
    Node* lower = child(scene, 0, "lower");
    Node* upper = child(scene, 1, "upper");
    bool stopAtUpper = false;
    // The name is copied into the callbacks because it ends with this call. stopAtUpper is
    // captured by reference, so setting it later changes listeners that are already registered.
    auto keyListener = [&](Node* node, const std::string& name) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyPressed = [&, name](KeyCode code, Event*) { log.push_back(name + ":down" + std::to_string(static_cast<int>(code))); };
        listener->onKeyReleased = [&, name](KeyCode code, Event* event) {
            log.push_back(name + ":up" + std::to_string(static_cast<int>(code)));
            if (name == "upper" && stopAtUpper) event->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    };
    keyListener(lower, "lower");
    keyListener(upper, "upper");
    dispatcher().dispatchKey({KeyCode::Back, true});
    dispatcher().dispatchKey({KeyCode::Back, false});
    // The digits are the numeric key codes, 6 for Back and 7 for Backspace. Unlike touches, keys
    // need no claim: press and release both reach the lower node unless a callback stops them.
    EXPECT_EQ(log, (Log{"upper:down6", "lower:down6", "upper:up6", "lower:up6"}));
    log.clear();
    stopAtUpper = true;
    dispatcher().dispatchKey({KeyCode::Backspace, false});
    EXPECT_EQ(log, (Log{"upper:up7"}));
}

TEST_F(EventTest, QueuedInputWaitsForTheFramesFirstStep) {
    touchListener(scene, "scene", true, false);
    dispatcher().queueInput(TouchInput{Phase::Began, 0, {1.f, 1.f}});
    dispatcher().queueInput(TouchInput{Phase::Ended, 0, {1.f, 1.f}});
    EXPECT_TRUE(log.empty());
    // One frame delivers both queued events, in the order they were queued.
    frames(1);
    EXPECT_EQ(log, (Log{"scene:began", "scene:ended"}));
}

TEST_F(EventTest, ScrollReachesTheTopmostMouseListenerFirst) {
    Node* lower = child(scene, 0, "lower");
    Node* upper = child(scene, 1, "upper");
    for (Node* node : {lower, upper}) {
        auto* listener = EventListenerMouse::create();
        listener->onScroll = [this, node](Vec2, float scrollY, Event* event) {
            log.push_back(node->getName() + ":" + std::to_string(static_cast<int>(scrollY)));
            // Only a negative scroll is stopped, so the first dispatch, 3, reaches both nodes and
            // the second, -1, ends at the upper one.
            if (node->getName() == "upper" && scrollY < 0.f) event->stopPropagation();
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    }
    dispatcher().dispatchScroll({0.f, 0.f}, 3.f);
    dispatcher().dispatchScroll({0.f, 0.f}, -1.f);
    EXPECT_EQ(log, (Log{"upper:3", "lower:3", "upper:-1"}));
}

}  // namespace
}  // namespace pe::test
