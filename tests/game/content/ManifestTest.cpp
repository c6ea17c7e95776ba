// Every asset listed in assets/manifest.json loads through the engine the way the game uses
// it: pictures decode at their listed size, the level-map sheet registers the frames the map
// asks for, layouts parse cleanly and hold the children, timelines and animations the game
// looks up, skeletons load with their atlas and have their animation, sounds decode, the font
// opens. The manifest itself is written by tools/gen_manifest.py (format in tools/README.md).
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sdl_mixer/SdlMixerAudio.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/content/LayoutLoader.h"
#include "engine/content/SkeletonNode.h"
#include "engine/content/skeleton/SkeletonData.h"
#include "engine/render/Label.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace pe::test {
namespace {

// The build has to define this macro as a string, the path of the assets folder.
const std::string kAssets = PEBBLETON_TEST_ASSETS;

// A missing key or a value that is not an array gives an empty list, so loops over optional keys
// simply do nothing. The elements themselves must be strings, as RapidJSON asserts on GetString
// otherwise.
std::vector<std::string> strings(const rapidjson::Value& entry, const char* key) {
    std::vector<std::string> out;
    if (entry.HasMember(key) && entry[key].IsArray())
        for (const auto& v : entry[key].GetArray()) out.emplace_back(v.GetString());
    return out;
}

// The parsed manifest is shared by the whole suite and only read, while the engine's caches are
// emptied before and after each test, so that no test finds an asset that another one has loaded.
class ManifestTest : public ::testing::Test {
protected:
    // Runs once, before the first test. A missing file gives an empty text and a failed parse,
    // which leaves the document without an object. SetUp reports that, not this function.
    static void SetUpTestSuite() {
        std::ifstream in(kAssets + "/manifest.json");
        std::stringstream text;
        text << in.rdbuf();
        manifest_ = std::make_unique<rapidjson::Document>();
        manifest_->Parse(text.str().c_str());
    }
    static void TearDownTestSuite() { manifest_.reset(); }

    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can index the
        // manifest without checking it again.
        ASSERT_TRUE(manifest_->IsObject()) << "assets/manifest.json is missing or not JSON";
        ASSERT_STREQ((*manifest_)["format"].GetString(), "pebbleton-manifest");
        reset();
        // The paths in the manifest are relative to this folder. The root is set after the reset,
        // so each test starts with it in place.
        FileUtils::getInstance().setAssetRoot(kAssets);
    }
    void TearDown() override { reset(); }
    // The order goes from users to what they use: first the director and the autoreleased objects,
    // then layouts, skeletons and sprite frames, with the textures last.
    static void reset() {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
        LayoutLoader::purgeCache();
        purgeSkeletonCaches();
        SpriteFrameCache::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
    }

    /// The manifest entries of one kind (at least one, or the test fails).
    static std::vector<const rapidjson::Value*> entries(const std::string& kind) {
        // The pointers lead into the shared manifest, so they stay valid until TearDownTestSuite
        // and must not be kept longer.
        std::vector<const rapidjson::Value*> out;
        for (const auto& e : (*manifest_)["entries"].GetArray())
            if (kind == e["kind"].GetString()) out.push_back(&e);
        // A fatal assertion is not possible in a function that returns a value, so an empty list
        // is recorded as a failure and the caller's loop does nothing.
        EXPECT_FALSE(out.empty()) << "no " << kind << " in the manifest";
        return out;
    }

    static std::unique_ptr<rapidjson::Document> manifest_;
};

std::unique_ptr<rapidjson::Document> ManifestTest::manifest_;

TEST_F(ManifestTest, ListsThePathsTheGameNamesLiterally) {
    // A sample from every place the game builds a path: a lost entry here means the generator
    // lost track of a whole family.
    const char* paths[] = {
        "fonts/LEMON-REGULAR.TTF", "candy/0.png", "candy/1101.png", "candy/1106.png", "candy/11420.png",
        "candy/1156.png", "candy/1341.png", "candy/1505.png", "candy/1617.png", "candy/1913.png", "candy/3006.png",
        "candy/selectTile.png", "candy/bottomhole.png", "resources/common/markstar_1.png",
        "resources/booster/buyburstp_3.png", "resources/common/sound1.png", "resources/levelMap/cloud_comingsoon.png",
        "resouces/LevelMap.plist", "ui/LeveLMapScene.csb", "ui/shuf.csb", "anieff/sugar_effect/sugar_effect_3/skeleton.json",
        "anieff/cracking_of_glass/json/json_2/skeleton.json", "anieff/action_creating&bonus/json/skeleton.json",
        "anieff/rainbow/rainbow_1.json", "anieff/rainbow/rainbow_1.atlas", "sound/MenuMusic.mp3", "sound/bomb_1.mp3",
    };
    for (const char* path : paths) {
        bool listed = false;
        // The comparison is exact, so letter case and spelling in the list must match the
        // manifest, as in resouces/LevelMap.plist. The whole manifest is searched for each path,
        // and a miss does not stop the others from being checked.
        for (const auto& e : (*manifest_)["entries"].GetArray()) listed = listed || path == std::string(e["path"].GetString());
        EXPECT_TRUE(listed) << path;
    }
}

TEST_F(ManifestTest, EveryPictureDecodesAtItsListedSize) {
    for (const auto* e : entries("picture")) {
        const std::string path = (*e)["path"].GetString();
        // A new capture for each picture ties logged lines to the file that caused them. Any line
        // fails the check below, even if the picture did load.
        LogCapture log;
        Texture* texture = TextureCache::getInstance().addImage(path);
        ASSERT_NE(texture, nullptr) << path;
        EXPECT_EQ(texture->getPixelsWide(), (*e)["size"][0].GetInt()) << path;
        EXPECT_EQ(texture->getPixelsHigh(), (*e)["size"][1].GetInt()) << path;
        EXPECT_TRUE(log.lines().empty()) << path << ": " << testing::PrintToString(log.lines());
        // Dropping each texture after its check keeps the decoded pictures from piling up in
        // memory over the whole list.
        TextureCache::getInstance().removeTextureForKey(path);
    }
}

TEST_F(ManifestTest, TheLevelMapSheetRegistersTheFramesTheMapAsksFor) {
    for (const auto* e : entries("sheet")) {
        const std::string path = (*e)["path"].GetString();
        LogCapture log;
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(path)) << path;
        // Both lists are looked up in the same way. They are separate keys of the entry, and
        // either may be absent.
        for (const std::string& frame : strings(*e, "frames"))
            EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName(frame), nullptr) << path << ": " << frame;
        for (const std::string& frame : strings(*e, "requiredFrames"))
            EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName(frame), nullptr) << path << ": " << frame;
        EXPECT_TRUE(log.lines().empty()) << path << ": " << testing::PrintToString(log.lines());
    }
}

TEST_F(ManifestTest, EveryLayoutHoldsWhatTheGameLooksUp) {
    for (const auto* e : entries("layout")) {
        const std::string path = (*e)["path"].GetString();
        // Adds the path to each failure in this round of the loop, so the messages below need not
        // repeat it.
        SCOPED_TRACE(path);
        LogCapture log;
        Node* root = LayoutLoader::createNode(path);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
        for (const std::string& name : strings(*e, "children"))
            EXPECT_NE(findNodeByName(root, name), nullptr) << "no child " << name;
        for (const std::string& pair : strings(*e, "nested")) {
            // An entry has the form parent/child and is split at the first slash. The parent may
            // sit anywhere in the layout, while the child is asked for from that parent. Without a
            // slash both parts would be the whole name.
            const std::string parent = pair.substr(0, pair.find('/'));
            const std::string child = pair.substr(pair.find('/') + 1);
            Node* parentNode = findNodeByName(root, parent);
            ASSERT_NE(parentNode, nullptr) << "no " << parent;
            EXPECT_NE(parentNode->getChildByName(child), nullptr) << parent << " has no child " << child;
        }
        // Only a layout marked as having a timeline is asked for one, so names under "animations"
        // are not checked for the others.
        if ((*e)["timeline"].GetBool()) {
            Timeline* timeline = LayoutLoader::createTimeline(path);
            ASSERT_NE(timeline, nullptr) << "no timeline";
            EXPECT_GT(timeline->getDuration(), 0);
            for (const std::string& name : strings(*e, "animations"))
                EXPECT_TRUE(timeline->hasAnimation(name)) << "no animation " << name;
        }
        for (const std::string& name : strings(*e, "timelineNodes")) {
            Node* node = findNodeByName(root, name);
            ASSERT_NE(node, nullptr) << "no " << name;
            // The next check finds the node's timeline by the node's own tag, and -1 stands for no
            // tag at all.
            EXPECT_NE(node->getTag(), -1) << name << " has no tag to find its timeline by";
            EXPECT_NE(node->getActionByTag(node->getTag()), nullptr) << name << " carries no timeline under its tag";
        }
    }
}

TEST_F(ManifestTest, EverySkeletonLoadsWithItsAtlasAndHasItsAnimation) {
    for (const auto* e : entries("skeleton")) {
        const std::string path = (*e)["path"].GetString();
        SCOPED_TRACE(path);
        LogCapture log;
        SkeletonNode* skeleton = SkeletonNode::createWithFile(path, (*e)["atlas"].GetString());
        ASSERT_NE(skeleton, nullptr);
        for (const std::string& name : strings(*e, "animations")) {
            // The animation is started on track 1 with the loop flag from the manifest. An unknown
            // name shows up as a false result, and the duration check then rules out an animation
            // without length.
            EXPECT_TRUE(skeleton->setAnimation(1, name, (*e)["loops"].GetBool())) << name;
            EXPECT_GT(skeleton->getAnimationDuration(name), 0.f) << name;
        }
        EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
    }
}

TEST_F(ManifestTest, EveryAtlasPictureLoads) {
    for (const auto* e : entries("atlas")) {
        const std::string picture = (*e)["picture"].GetString();
        // Only the page picture and the presence of region names are checked here. Atlases are
        // loaded for real in the skeleton test above.
        EXPECT_NE(TextureCache::getInstance().addImage(picture), nullptr) << (*e)["path"].GetString();
        EXPECT_FALSE(strings(*e, "regions").empty()) << (*e)["path"].GetString();
    }
}

TEST_F(ManifestTest, EverySoundDecodes) {
    SdlMixerAudio audio;
    // Without a device no sound can be opened, so the test is skipped rather than failed.
    if (!audio.hasDevice()) GTEST_SKIP() << "no audio device, not even the dummy driver";
    for (const auto* e : entries("sound")) {
        const std::string path = (*e)["path"].GetString();
        LogCapture log;
        // Music and effects take different paths through the audio class. Music counts as decoded
        // once it plays, an effect once it is loaded, with no need to play it. Both are stopped or
        // unloaded before the next file.
        if (std::string((*e)["role"].GetString()) == "music") {
            audio.playBackgroundMusic(path, true);
            EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << path;
            audio.stopBackgroundMusic();
        } else {
            audio.preloadEffect(path);
            EXPECT_TRUE(audio.isEffectLoaded(path)) << path;
            audio.unloadEffect(path);
        }
        EXPECT_TRUE(log.lines().empty()) << path << ": " << testing::PrintToString(log.lines());
    }
}

TEST_F(ManifestTest, TheFontOpensAndDrawsText) {
    for (const auto* e : entries("font")) {
        const std::string path = (*e)["path"].GetString();
        LogCapture log;
        Label* label = Label::createWithTTF("Level 1234", path, 40);
        ASSERT_NE(label, nullptr) << path;
        // Ten characters at size 40 must come out wider than 40 units, so a label that is empty or
        // draws next to nothing fails.
        EXPECT_GT(label->getContentSize().width, 40.f) << path;
        EXPECT_TRUE(log.lines().empty()) << path << ": " << testing::PrintToString(log.lines());
    }
}

}  // namespace
}  // namespace pe::test
