// Loading layout files into node trees: types and keys, finding children by name, nested
// layouts with their timelines, and bad files.
#include <string>

#include "ContentTestSupport.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"

namespace pe::test {
namespace {

// Loads ui/Main.csb anew for every test, with the caches emptied first, so that a test may change
// the tree freely.
class LayoutLoaderTest : public ContentTest {
protected:
    void SetUp() override {
        // Has to come first: it empties the caches, sets the asset root the layout is read from,
        // and makes the pictures the layout names.
        ContentTest::SetUp();
        root_ = LayoutLoader::createNode("ui/Main.csb");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can use `root_`
        // without checking it.
        ASSERT_NE(root_, nullptr);
    }
    template <class T>
    T* find(const char* name) const {
        // Null means either that no node has the name or that it is of another class, so one check
        // covers both.
        return dynamic_cast<T*>(findChildByName(root_, name));
    }
    // The fixture holds no reference to the tree. Tests that run frames add it to `scene_` first,
    // because the pool drains then.
    Node* root_ = nullptr;
};

TEST_F(LayoutLoaderTest, EveryTypeBecomesItsEngineClass) {
    EXPECT_EQ(root_->getName(), "root");
    EXPECT_EQ(root_->getContentSize(), Size(720, 1280));
    EXPECT_NE(find<Sprite>("bg"), nullptr);
    EXPECT_NE(find<Text>("moveCnt"), nullptr);
    EXPECT_NE(find<ImageView>("markbar"), nullptr);
    EXPECT_NE(find<Button>("btnPlay"), nullptr);
    EXPECT_NE(find<TextAtlas>("label"), nullptr);
    EXPECT_NE(find<LayerColor>("mask"), nullptr);
    EXPECT_NE(find<ScrollView>("list"), nullptr);
    // An entry that nests another layout file gets a class of its own, which also carries that
    // file's timeline.
    EXPECT_NE(find<LayoutNode>("star1"), nullptr);
}

TEST_F(LayoutLoaderTest, CommonKeysAndTypeDefaults) {
    Node* panel = findChildByName(root_, "panel");
    EXPECT_EQ(panel->getPosition(), Vec2(0, 1100));
    EXPECT_EQ(panel->getScaleX(), 0.5f);  // one number scales both axes
    EXPECT_EQ(panel->getScaleY(), 0.5f);
    EXPECT_EQ(panel->getRotation(), 15.f);
    EXPECT_EQ(panel->getAnchorPoint(), Vec2(0, 0));  // "Node" defaults to the corner

    Sprite* bg = find<Sprite>("bg");
    // Unlike the plain node above, a sprite is anchored at its centre when the file does not say
    // otherwise.
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // ContentTest::SetUp makes this picture 40 by 20 in memory.
    EXPECT_EQ(bg->getContentSize(), Size(40, 20));  // the picture's own size
    EXPECT_EQ(bg->getLocalZOrder(), -1);

    Button* off = find<Button>("btnOff");
    EXPECT_FALSE(off->isEnabled());
    EXPECT_EQ(off->getOpacity(), 128);
    EXPECT_EQ(off->getColor(), (Color3B{200, 100, 50}));
    EXPECT_EQ(find<Button>("btnPlay")->getTag(), 12);
    EXPECT_FALSE(find<ImageView>("Image_4")->isVisible());
}

TEST_F(LayoutLoaderTest, TypeSpecificKeys) {
    Text* moves = find<Text>("moveCnt");
    EXPECT_EQ(moves->getString(), "25");
    EXPECT_EQ(moves->getFontSize(), 40.f);
    EXPECT_EQ(moves->getTextColor(), Color4B(255, 240, 200, 255));
    EXPECT_EQ(moves->getLabel()->getOutlineWidth(), 3);
    EXPECT_EQ(moves->getFontName(), Text::kDefaultFont);

    ImageView* bar = find<ImageView>("markbar");
    EXPECT_EQ(bar->getContentSize(), Size(300, 20));  // "size" stretches the picture
    EXPECT_EQ(bar->getAnchorPoint(), Vec2(0, 0.5f));

    Button* play = find<Button>("btnPlay");
    EXPECT_EQ(play->getTitleText(), "Play");
    EXPECT_EQ(play->getTitleFontSize(), 48.f);
    EXPECT_EQ(play->getNormalPicture().getName(), "ui/btn.png");
    // No "size" here, so the button takes the 40 by 20 of its normal picture.
    EXPECT_EQ(play->getContentSize(), Size(40, 20));

    TextAtlas* label = find<TextAtlas>("label");
    EXPECT_EQ(label->getString(), "120");
    // Three digits, each 12 wide: 3 * 12 = 36, and the height is that of the 32 high digits
    // picture.
    EXPECT_EQ(label->getContentSize(), Size(36, 32));

    LayerColor* mask = find<LayerColor>("mask");
    EXPECT_EQ(mask->getContentSize(), Size(720, 200));
    EXPECT_EQ(mask->getOpacity(), 180);
    EXPECT_EQ(mask->getColor(), (Color3B{0, 0, 0}));

    ScrollView* list = find<ScrollView>("list");
    EXPECT_EQ(list->getViewSize(), Size(300, 400));
    EXPECT_EQ(list->getInnerContainerSize(), Size(300, 1000));
    // The view is 400 high and the content 1000, so the offset that lines up their tops is 400 -
    // 1000 = -600.
    EXPECT_EQ(list->getContentOffset(), Vec2(0, -600));  // shows the top of its content first
    // Children of a scroll view go into its inner container, yet the deep search from the root
    // still reaches them.
    EXPECT_EQ(list->getInnerContainer()->getChildByName("item"), findChildByName(root_, "item"));
}

TEST_F(LayoutLoaderTest, FindsDirectChildrenFirstThenSearchesDeep) {
    EXPECT_EQ(root_->getChildByName("moveCnt"), nullptr);  // nested under "panel"
    Node* moves = findChildByName(root_, "moveCnt");
    ASSERT_NE(moves, nullptr);
    EXPECT_EQ(moves->getParent()->getName(), "panel");
    // A direct child must come back as the same node that a plain child lookup finds.
    EXPECT_EQ(findChildByName(root_, "btnPlay"), root_->getChildByName("btnPlay"));
    // Looks into nested layouts too: "star" comes from the file included by "star1".
    EXPECT_EQ(findChildByName(root_, "star"), findChildByName(findChildByName(root_, "star1"), "star"));
    EXPECT_EQ(findChildByName(root_, "nothing"), nullptr);
    EXPECT_EQ(findChildByName(nullptr, "bg"), nullptr);
}

TEST_F(LayoutLoaderTest, EachLoadIsAnIndependentTreeFromOneParse) {
    // Already true from the load in SetUp, so the next call builds its tree from the cached parse.
    EXPECT_TRUE(LayoutLoader::isCached("ui/Main.csb"));
    Node* second = LayoutLoader::createNode("ui/Main.csb");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, root_);
    // Edits the second tree only; the checks on the first show that the two share no nodes.
    dynamic_cast<Text*>(findChildByName(second, "moveCnt"))->setString("3");
    findChildByName(second, "bg")->setPosition(1, 2);
    EXPECT_EQ(find<Text>("moveCnt")->getString(), "25");
    EXPECT_EQ(find<Sprite>("bg")->getPosition(), Vec2(360, 640));
}

TEST_F(LayoutLoaderTest, UnknownTypeBecomesAPlainNodeAndKeepsItsChildren) {
    LogCapture log;
    // The file was parsed and cached in SetUp, before the capture began, so the message must come
    // from building a tree, not from parsing alone.
    Node* tree = LayoutLoader::createNode("ui/Main.csb");
    Node* odd = findChildByName(tree, "odd");
    ASSERT_NE(odd, nullptr);
    // Compares the exact class. A dynamic_cast to Node would pass for any node type and prove
    // nothing.
    EXPECT_EQ(typeid(*odd), typeid(Node));
    EXPECT_EQ(odd->getPosition(), Vec2(5, 6));
    EXPECT_NE(odd->getChildByName("keep"), nullptr);
    EXPECT_TRUE(log.contains("ui/Main.csb: node root/odd: unknown type 'Hologram'")) << testing::PrintToString(log.lines());
}

TEST_F(LayoutLoaderTest, NestedLayoutCarriesItsFileAndTimelineUnderItsTag) {
    auto* star = find<LayoutNode>("star1");
    ASSERT_NE(star, nullptr);
    // The same number finds the attached timeline through getActionByTag() below, so changing the
    // tag in the file affects both.
    EXPECT_EQ(star->getTag(), 31);
    EXPECT_EQ(star->getPosition(), Vec2(200, 900));  // the entry's keys win over the file's root
    Node* inner = star->getChildByName("star");
    ASSERT_NE(inner, nullptr);
    // The nested file starts its star at scale 0; the animation brings it to 1, which makes
    // progress visible.
    EXPECT_EQ(inner->getScaleX(), 0.f);

    auto* timeline = dynamic_cast<Timeline*>(star->getActionByTag(31));
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline, star->getTimeline());
    EXPECT_FALSE(timeline->isPlaying());

    scene_->addChild(root_);
    frames(5);
    EXPECT_EQ(inner->getScaleX(), 0.f);  // attached, but changes nothing until played
    // Not looped, otherwise it would never stop and framesUntil() would give up and return 0.
    ASSERT_TRUE(timeline->play("showFlag", false));
    // At normal speed one step advances one timeline frame, so 30 frames take 30 steps.
    EXPECT_EQ(framesUntil([&] { return !timeline->isPlaying(); }), 30);
    EXPECT_EQ(inner->getScaleX(), 1.f);
}

TEST_F(LayoutLoaderTest, NestedTimelineSurvivesBeingStoppedAndRunAgain) {
    // The success dialog's pattern: take the attached timeline, stop the node's actions, run
    // the timeline again at another speed.
    scene_->addChild(root_);
    Node* star = findChildByName(root_, "star1");
    // Read before the stop below, after which the lookup by tag would find nothing.
    auto* timeline = dynamic_cast<Timeline*>(star->getActionByTag(star->getTag()));
    ASSERT_NE(timeline, nullptr);
    timeline->setTimeSpeed(5.5f);
    star->stopAllActions();
    EXPECT_EQ(star->getNumberOfRunningActions(), 0u);
    frames(1);  // the pool drains: only the layout node keeps the timeline now
    // The same object is run a second time, so stopping must not have left it unusable.
    star->runAction(timeline);
    // Rewinds explicitly, so the count below starts from frame 0.
    timeline->gotoFrameAndPlay(0, false);
    // Five steps reach 27.5 and the sixth would reach 33, past the end. The scale must still
    // finish at exactly 1, not beyond it.
    EXPECT_EQ(framesUntil([&] { return !timeline->isPlaying(); }), 6);  // 30 frames at 5.5 per step
    EXPECT_EQ(star->getChildByName("star")->getScaleX(), 1.f);
}

TEST_F(LayoutLoaderTest, AMissingFileLogsItsPathAndGivesNull) {
    LogCapture log;
    EXPECT_EQ(LayoutLoader::createNode("ui/Nowhere.csb"), nullptr);
    EXPECT_EQ(LayoutLoader::createTimeline("ui/Nowhere.csb"), nullptr);
    // One line for each of the two calls: a second failure on the same path is reported again.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(log.contains("ui/Nowhere.csb"));
}

TEST_F(LayoutLoaderTest, AMalformedFileNamesTheFileAndThePlace) {
    LogCapture log;
    EXPECT_EQ(LayoutLoader::createNode("ui/Broken.csb"), nullptr);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("ui/Broken.csb: line 3, column 27: ")) << log.lines()[0];
    // A failed parse must not be stored, or later loads would be answered from a broken entry.
    EXPECT_FALSE(LayoutLoader::isCached("ui/Broken.csb"));
}

TEST_F(LayoutLoaderTest, FilesOfAnotherFormatAreRefused) {
    LogCapture log;
    EXPECT_EQ(LayoutLoader::createNode("ui/NotALayout.csb"), nullptr);
    EXPECT_TRUE(log.contains("ui/NotALayout.csb: 'format' is 'pebbleton-sheet'"));
}

TEST_F(LayoutLoaderTest, ValuesOfTheWrongShapeAreLoggedAndIgnored) {
    LogCapture log;
    Node* tree = LayoutLoader::createNode("ui/WrongShapes.csb");
    // One bad value costs that value only; the rest of the tree is still built.
    ASSERT_NE(tree, nullptr);
    Node* odd = tree->getChildByName("odd");
    ASSERT_NE(odd, nullptr);
    // The rejected keys leave the node's defaults: position at the origin and scale 1.
    EXPECT_EQ(odd->getPosition(), Vec2(0, 0));
    EXPECT_EQ(odd->getScaleY(), 1.f);
    // A valid key on the same node is applied even though its neighbours were refused.
    EXPECT_EQ(odd->getTag(), 4);
    EXPECT_TRUE(log.contains("ui/WrongShapes.csb: node root/odd: 'position' must be [x, y]"));
    EXPECT_TRUE(log.contains("ui/WrongShapes.csb: node root/odd: 'scale' must be"));
    // Timeline faults are found while creating the node as well, with no call to createTimeline().
    EXPECT_TRUE(log.contains("ui/WrongShapes.csb: timeline.tracks[0]: unknown property 'wobble'"));
}

TEST_F(LayoutLoaderTest, NumbersBeyondAMillionAreLoggedAndIgnored) {
    // Cast to float or int they would be undefined; every one is named and left out.
    LogCapture log;
    Node* tree = LayoutLoader::createNode("ui/HugeNumbers.csb");
    ASSERT_NE(tree, nullptr);
    Node* far = tree->getChildByName("far");
    ASSERT_NE(far, nullptr);
    // The refused numbers are dropped, not clamped to the limit, so the defaults remain.
    EXPECT_EQ(far->getPosition(), Vec2(0, 0));
    EXPECT_EQ(far->getScaleX(), 1.f);
    EXPECT_EQ(far->getRotation(), 0.f);
    // Each entry is the start of a message after the file name, covering node keys, type-specific
    // keys and the timeline. The loop names the one that is absent.
    for (const char* part : {"node root/far: 'position' must be [x, y] (numbers from -1000000 to 1000000)",
                             "node root/far: 'scale' must be", "node root/far: 'rotation' must be a number from",
                             "node root/giant: 'fontSize' must be a number from", "node root/giant: 'size' must be",
                             "timeline: 'fps' must be a number from", "timeline.tracks[0].keys[1]: a key needs a 'frame'",
                             "timeline.tracks[0].keys[2]: 'value' must be"})
        EXPECT_TRUE(log.contains(std::string("ui/HugeNumbers.csb: ") + part)) << part;
    Timeline* timeline = LayoutLoader::createTimeline("ui/HugeNumbers.csb");
    ASSERT_NE(timeline, nullptr);
    // The keys refused above do not count towards the length, so a huge frame number cannot
    // stretch the timeline.
    EXPECT_EQ(timeline->getDuration(), 0);
}

TEST_F(LayoutLoaderTest, ALayoutThatNestsItselfIsCutOff) {
    LogCapture log;
    Node* tree = LayoutLoader::createNode("ui/SelfNested.csb");
    ASSERT_NE(tree, nullptr);
    Node* again = tree->getChildByName("again");
    ASSERT_NE(again, nullptr);
    // The inner entry keeps its place as a node, but its contents are not loaded again, which ends
    // the recursion.
    EXPECT_EQ(again->getChildrenCount(), 0u);
    EXPECT_TRUE(log.contains("ui/SelfNested.csb: node outer/again: 'ui/SelfNested.csb' includes itself"));
}

TEST_F(LayoutLoaderTest, ATimelineIsFreshForEveryCall) {
    Timeline* first = LayoutLoader::createTimeline("ui/Main.csb");
    Timeline* second = LayoutLoader::createTimeline("ui/Main.csb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Separate objects, so each can play at its own position and speed.
    EXPECT_NE(first, second);
    // Compares addresses: both timelines refer to one shared set of parsed data, so it must not be
    // altered through either.
    EXPECT_EQ(&first->getData(), &second->getData());
    EXPECT_TRUE(first->hasAnimation("intro"));
    // Null here is an ordinary answer for a layout without animation, so callers have to check for
    // it.
    EXPECT_EQ(LayoutLoader::createTimeline("ui/Plain.csb"), nullptr);  // no timeline in that file
}

}  // namespace
}  // namespace pe::test
