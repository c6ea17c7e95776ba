// Every layout and skeletal effect shipped in assets/ loads without a single complaint, with
// the parts the game looks up by name.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentTestSupport.h"
#include "engine/base/Log.h"
#include "engine/content/SkeletonNode.h"

namespace pe::test {
namespace {

namespace fs = std::filesystem;

// Runs the real loaders over the shipped asset tree: each test lists the matching files on disk,
// loads them by their path relative to the asset root, and expects a non-null result and an empty
// log. A fresh LogCapture for each file ties a complaint to the path that caused it. The fixture
// points file access at the shipped assets and clears the shared caches before and after each
// test, so an earlier load cannot hide a failing one.
const std::string kAssets = PEBBLETON_TEST_ASSETS;

/// Asset paths (relative to the asset root) of the files under `folder` named `leaf` or with
/// extension `extension`.
std::vector<std::string> assetFiles(const std::string& folder, const std::string& extension, const std::string& leaf) {
    std::vector<std::string> paths;
    std::error_code error;
    // The error_code overload answers false for a missing folder instead of throwing, so the list
    // comes back empty and the calling test skips.
    if (!fs::is_directory(kAssets + "/" + folder, error)) return paths;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets + "/" + folder)) {
        if (!entry.is_regular_file()) continue;
        const fs::path& path = entry.path();
        // An empty filter is switched off; otherwise an empty extension would match files that
        // have none.
        if ((!extension.empty() && path.extension() == extension) || (!leaf.empty() && path.filename() == leaf))
            paths.push_back(fs::relative(path, kAssets).string());
    }
    // Directory iteration has no specified order; sorting keeps loads and failures in the same
    // order on every machine.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ShippedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        FileUtils::getInstance().setAssetRoot(kAssets);
    }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        Director::getInstance().reset();
        AutoreleasePool::current().drain();
        LayoutLoader::purgeCache();
        purgeSkeletonCaches();
        TextureCache::getInstance().removeAllTextures();
    }
};

TEST_F(ShippedContentTest, EveryLayoutLoadsCleanly) {
    const std::vector<std::string> layouts = assetFiles("ui", ".csb", "");
    if (layouts.empty()) GTEST_SKIP() << "no layouts shipped yet";
    for (const std::string& path : layouts) {
        LogCapture log;
        Node* root = LayoutLoader::createNode(path);
        EXPECT_NE(root, nullptr) << path;
        EXPECT_TRUE(log.lines().empty()) << path << ": " << testing::PrintToString(log.lines());
    }
}

TEST_F(ShippedContentTest, EveryEffectLoadsCleanlyAndHasItsAnimation) {
    const std::vector<std::string> skeletons = assetFiles("anieff", "", "skeleton.json");
    if (skeletons.empty()) GTEST_SKIP() << "no effects shipped yet";
    for (const std::string& path : skeletons) {
        // The atlas lies beside its skeleton: "anieff/x/skeleton.json" loses its last 13
        // characters and becomes "anieff/x/skeleton.atlas".
        const std::string atlas = path.substr(0, path.size() - std::string("skeleton.json").size()) + "skeleton.atlas";
        LogCapture log;
        SkeletonNode* effect = SkeletonNode::createWithFile(path, atlas);
        // The checks below dereference the node, so a null one ends the test and later effects go
        // unchecked.
        ASSERT_NE(effect, nullptr) << path;
        EXPECT_TRUE(effect->setAnimation(1, "animation", false)) << path;
        EXPECT_GT(effect->getAnimationDuration("animation"), 0.f) << path;
        EXPECT_TRUE(log.lines().empty()) << path << ": " << testing::PrintToString(log.lines());
    }
}

}  // namespace
}  // namespace pe::test
