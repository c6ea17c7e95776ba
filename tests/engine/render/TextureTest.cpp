/*
 * Covers textures made from memory and from files, and the cache that shares them by path. A first
 * group decodes pictures when they are added; the tests on DecodeOnFirstUseTest switch the cache
 * to reading just the header, so decoding and its errors move to the first use of the pixels.
 * Preloading and background decoding are held against the plain one-by-one way, and must give the
 * same pixels and the same log lines. The cache is shared by the whole process, so the fixtures
 * clear it and put its mode back after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestSupport.h"
#include <SDL.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/render/BackgroundDecode.h"
#include "engine/render/Sprite.h"

namespace pe::test {
namespace {

using TextureTest = RenderTest;

TEST_F(TextureTest, RawPixelsKeepTheirRowOrderAndStraightAlpha) {
    // 2 x 2: top row red, half-transparent green; bottom row blue, transparent white.
    const std::uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
    RefPtr<Texture> texture = Texture::createWithPixels(pixels, 2, 2, "generated/2x2");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getContentSize(), Size(2.f, 2.f));
    EXPECT_EQ(texture->getPixel(0, 0), Color4B(255, 0, 0, 255));
    // Straight alpha means the colour is not multiplied by it: green stays 255 at alpha 128, where
    // a premultiplied store would give 128 back.
    EXPECT_EQ(texture->getPixel(1, 0), Color4B(0, 255, 0, 128));
    EXPECT_EQ(texture->getPixel(0, 1), Color4B(0, 0, 255, 255));
    // Premultiplying would have turned this fully transparent white into black.
    EXPECT_EQ(texture->getPixel(1, 1), Color4B(255, 255, 255, 0));
    EXPECT_EQ(texture->getPixel(2, 0), Color4B(0, 0, 0, 0)) << "outside the picture";
    EXPECT_EQ(texture->getPath(), "generated/2x2");
}

TEST_F(TextureTest, GeneratedPicturesRefuseEmptySizes) {
    // Four bytes are exactly one pixel, enough for every size asked for here.
    const std::uint8_t pixel[] = {1, 2, 3, 4};
    EXPECT_EQ(Texture::createWithPixels(pixel, 0, 1), nullptr);
    EXPECT_EQ(Texture::createWithPixels(pixel, 1, -1), nullptr);
    EXPECT_EQ(Texture::createWithPixels(nullptr, 1, 1), nullptr);
    EXPECT_EQ(Texture::createSolid(0, 4, kRed), nullptr);
    RefPtr<Texture> solid = Texture::createSolid(3, 5, Color4B(10, 20, 30, 40));
    ASSERT_TRUE(solid);
    // (2, 4) is the last pixel of 3 x 5, so the fill is shown to reach the end.
    EXPECT_EQ(solid->getPixel(2, 4), Color4B(10, 20, 30, 40));
}

TEST_F(TextureTest, PngIsDecodedOnceAndShared) {
    Texture* first = TextureCache::getInstance().addImage("render/sheet.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPixelsWide(), 64);
    EXPECT_EQ(first->getPixelsHigh(), 32);
    EXPECT_EQ(first->getPixel(5, 5), kRed);
    EXPECT_EQ(first->getPixel(40, 5), kBlue);
    EXPECT_EQ(first->getPixel(40, 20), kGreen);
    // Compares pointers: the second request must return the same object, not an equal picture.
    EXPECT_EQ(TextureCache::getInstance().addImage("render/sheet.png"), first);
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("render/sheet.png"), first);
}

// A path that cannot be loaded, and the words its log line must contain.
struct BadPicture {
    const char* path;
    const char* logFragment;
};
// GoogleTest finds this function through the namespace of its argument, so it must stay in the
// same one as BadPicture.
void PrintTo(const BadPicture& b, std::ostream* out) { *out << '"' << b.path << '"'; }

class BadPictureTest : public RenderTest, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureTest, LogsOneLineNamingThePathOnceAndYieldsNull) {
    const BadPicture& bad = GetParam();
    LogCapture log;
    EXPECT_EQ(TextureCache::getInstance().addImage(bad.path), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage(bad.path), nullptr);
    // Creating a sprite from the path meets the same remembered failure, so it is null too and
    // adds no line.
    EXPECT_EQ(Sprite::create(bad.path), nullptr);
    ASSERT_EQ(log.lines().size(), 1u) << "one line for the path, however often it is asked for";
    EXPECT_NE(log.lines()[0].find(bad.path), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(bad.logFragment), std::string::npos) << log.lines()[0];

    TextureCache::getInstance().removeAllTextures();  // forgets the failure: tried and logged again
    EXPECT_EQ(TextureCache::getInstance().addImage(bad.path), nullptr);
    // The capture has been running since the start: one line from before the cache was emptied and
    // one after it.
    EXPECT_EQ(log.lines().size(), 2u);
}

// Separates a file that is not there from one that is there but cannot be decoded, as the log must
// tell the two apart.
INSTANTIATE_TEST_SUITE_P(Pictures, BadPictureTest,
                         ::testing::Values(BadPicture{"render/no_such_picture.png", "not found"},
                                           BadPicture{"render/not_a_picture.png", "cannot decode"},
                                           BadPicture{"", "not found"}));

TEST_F(TextureTest, PreloadingOnThreadsLoadsWhatAddImageLoadsAndLogsTheSame) {
    // Mixes good, missing and undecodable files and lists one good path twice, to show that a
    // repeated path gives one cache entry.
    const std::vector<std::string> paths = {"render/sheet.png", "render/no_such_picture.png", "render/sheet.png",
                                            "render/not_a_picture.png", "render/sheet_default_picture.png"};
    LogCapture log;
    TextureCache::getInstance().preloadImages(paths, 4);
    // A copy taken now, before the later requests, to be compared with twice below.
    const std::vector<std::string> preloadLog = log.lines();
    // This reference keeps the preloaded texture alive when the cache is emptied further down,
    // where its pixels are still needed.
    const RefPtr<Texture> sheet = TextureCache::getInstance().getTextureForKey("render/sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getPixel(40, 20), kGreen);
    ASSERT_NE(TextureCache::getInstance().getTextureForKey("render/sheet_default_picture.png"), nullptr);
    // The two good pictures; failures are not counted and neither is the repetition.
    EXPECT_EQ(TextureCache::getInstance().size(), 2u);
    EXPECT_EQ(TextureCache::getInstance().addImage("render/not_a_picture.png"), nullptr) << "remembered as failed";
    EXPECT_EQ(log.lines().size(), preloadLog.size()) << "and not logged again";

    // One by one from an empty cache: the same pictures, the same lines.
    TextureCache::getInstance().removeAllTextures();
    // A fresh capture, so its lines can be compared whole with those of the preload.
    LogCapture oneByOne;
    for (const std::string& path : paths) TextureCache::getInstance().addImage(path);
    // Equal vectors also mean equal order: the preload's lines follow the list of paths, whichever
    // thread finishes first.
    EXPECT_EQ(oneByOne.lines(), preloadLog);
    const Texture* again = TextureCache::getInstance().getTextureForKey("render/sheet.png");
    ASSERT_NE(again, nullptr);
    // One pixel in the red part, one in the blue, and the last pixel of the 64 x 32 picture.
    for (const auto& [x, y] : {std::pair{5, 5}, std::pair{40, 5}, std::pair{63, 31}})
        EXPECT_EQ(again->getPixel(x, y), sheet->getPixel(x, y));
}

/// The picture cache reading only sizes, as a desktop window has it; put back afterwards.
class DecodeOnFirstUseTest : public RenderTest {
protected:
    // The base class empties the cache first, so no texture loaded in the other mode is found
    // under its path.
    void SetUp() override {
        RenderTest::SetUp();
        TextureCache::getInstance().setDecodeOnFirstUse(true);
    }
    // The mode belongs to the shared cache and would carry over into later tests if it were not
    // reset. The base class then drops the textures made under it.
    void TearDown() override {
        TextureCache::getInstance().setDecodeOnFirstUse(false);
        RenderTest::TearDown();
    }
};

TEST_F(DecodeOnFirstUseTest, SizeComesFromTheHeaderPixelsOnFirstUseAndAgainAfterBeingDropped) {
    Texture* sheet = TextureCache::getInstance().addImage("render/sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->getContentSize(), Size(64.f, 32.f));
    EXPECT_FALSE(sheet->hasPixelsInMemory());
    // Asking for a pixel is what triggers the decoding, so the checks before it must not touch the
    // pixels.
    EXPECT_EQ(sheet->getPixel(40, 20), kGreen);
    EXPECT_TRUE(sheet->hasPixelsInMemory());
    // True means the pixels were given up. The texture itself stays valid and decodes its file
    // again when next asked.
    EXPECT_TRUE(sheet->dropPixels());
    EXPECT_FALSE(sheet->hasPixelsInMemory());
    EXPECT_EQ(sheet->getPixel(5, 5), kRed) << "decoded again from the file";
    EXPECT_EQ(sheet->getSurface()->w, 64);

    // Pixels changed in memory are the only copy: never dropped.
    SDL_Surface* surface = sheet->getSurface();
    // Byte 1 is the green channel of the first pixel: red (255, 0, 0) becomes (255, 255, 0).
    static_cast<std::uint8_t*>(surface->pixels)[1] = 255;  // the top-left pixel turns yellow
    // A write straight into the surface goes unnoticed by the texture. This call reports it, and
    // from then on dropPixels() refuses.
    sheet->pixelsChanged();
    EXPECT_FALSE(sheet->dropPixels());
    EXPECT_EQ(sheet->getPixel(0, 0), kYellow);

    // Pictures made in memory have no file to come back from.
    RefPtr<Texture> solid = Texture::createSolid(2, 2, kBlue);
    EXPECT_FALSE(solid->dropPixels());
    EXPECT_EQ(solid->getPixel(1, 1), kBlue);
}

TEST_F(DecodeOnFirstUseTest, AFileThatFailsOnlyPastItsHeaderLogsOnceWhenFirstUsedAndDrawsNothing) {
    const std::optional<std::string> whole = readWholeFile(kFixtures + "/render/sheet.png");
    ASSERT_TRUE(whole);
    const std::string truncated = ::testing::TempDir() + "/truncated_sheet.png";
    {
        // The inner scope closes the stream, so the bytes are on disk before the cache opens the
        // file.
        std::ofstream out(truncated, std::ios::binary);
        // The signature takes 8 bytes and the header chunk 25, together 33. The 7 bytes left over
        // are too few for another chunk, so the size can be read but no pixel can.
        out << whole->substr(0, 40);  // signature and header, then nothing
    }
    LogCapture log;
    Texture* texture = TextureCache::getInstance().addImage(truncated);
    ASSERT_NE(texture, nullptr) << "the header reads";
    EXPECT_EQ(texture->getPixelsWide(), 64);
    // Nothing is logged yet, since reading the header succeeded.
    EXPECT_TRUE(log.lines().empty());
    // The first use tries to decode and fails. The pixel read after it falls back to transparent
    // black and must not log a second time.
    EXPECT_EQ(texture->getSurface(), nullptr);
    EXPECT_EQ(texture->getPixel(5, 5), Color4B(0, 0, 0, 0));
    ASSERT_EQ(log.lines().size(), 1u) << "once, however often it is asked for";
    EXPECT_NE(log.lines()[0].find(truncated), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("cannot decode"), std::string::npos) << log.lines()[0];

    // Files that are no PNG at all fail when added, as without decoding on first use.
    EXPECT_EQ(TextureCache::getInstance().addImage("render/not_a_picture.png"), nullptr);
    EXPECT_EQ(TextureCache::getInstance().addImage("render/no_such_picture.png"), nullptr);
    std::remove(truncated.c_str());
}

TEST_F(DecodeOnFirstUseTest, BackgroundDecodingHandsOverWhatAFirstDrawWouldDecodeAndLogsTheSame) {
    // Two files whose pixels fail past a readable header, each decoded both ways: on first
    // use, and on helper threads beside a good picture, listed twice and once already decoded.
    const std::optional<std::string> whole = readWholeFile(kFixtures + "/render/sheet.png");
    ASSERT_TRUE(whole);
    const std::string dir = ::testing::TempDir();
    std::vector<std::string> broken;
    for (const char* name : {"truncated_a.png", "truncated_b.png", "truncated_c.png", "truncated_d.png"}) {
        broken.push_back(dir + "/" + name);
        // The stream is a temporary that ends with this statement, which closes the file before
        // the next one is written.
        std::ofstream(broken.back(), std::ios::binary) << whole->substr(0, 40);
    }
    LogCapture firstUse;
    // The first two files take the first-use way and supply the log lines to compare with. The
    // other two have the same content and are kept for the background.
    for (int k : {0, 1}) EXPECT_EQ(TextureCache::getInstance().addImage(broken[k])->getSurface(), nullptr);
    const std::vector<std::string> firstUseLog = firstUse.lines();
    ASSERT_EQ(firstUseLog.size(), 2u);

    Texture* sheet = TextureCache::getInstance().addImage("render/sheet.png");
    Texture* decodedAlready = TextureCache::getInstance().addImage("render/sheet_default_picture.png");
    // Called for its effect: it brings the pixels into memory, so the background decode has to
    // leave this picture out.
    decodedAlready->getSurface();
    Texture* a = TextureCache::getInstance().addImage(broken[2]);
    Texture* b = TextureCache::getInstance().addImage(broken[3]);
    LogCapture background;
    // Of the six entries, the repeated sheet, the picture already decoded and the null drop out,
    // leaving sheet, a and b.
    BackgroundDecode decode({sheet, a, decodedAlready, sheet, b, nullptr}, 3);
    EXPECT_EQ(decode.size(), 3u) << "each picture whose pixels are not in memory, once";
    // The results are handed over here, so the checks on pixels and log have to come after it.
    decode.finish();
    EXPECT_TRUE(sheet->hasPixelsInMemory());
    EXPECT_EQ(sheet->getPixel(40, 20), kGreen);
    // Asking again for a picture that failed in the background gives null without a new line,
    // which the count below confirms.
    EXPECT_EQ(a->getSurface(), nullptr);
    EXPECT_EQ(b->getSurface(), nullptr);
    ASSERT_EQ(background.lines().size(), 2u) << "logged when handed over, not again when drawn";
    for (int k : {0, 1}) {
        std::string expected = firstUseLog[k];
        // Puts the path of the matching background file into the first-use line, so all other
        // words must agree. The path has to occur in the line, as replace() throws when find()
        // gives npos.
        expected.replace(expected.find(broken[k]), broken[k].size(), broken[k + 2]);
        // Comparing by index also fixes the order: the line for a comes before the one for b, as
        // in the list given.
        EXPECT_EQ(background.lines()[k], expected);
    }
    for (const std::string& file : broken) std::remove(file.c_str());
}

TEST_F(TextureTest, CacheHoldsTexturesMadeElsewhereUnderAKey) {
    Texture* solid = Texture::createSolid(4, 4, kGreen);
    TextureCache::getInstance().addTexture("generated/green", solid);
    // Gives up the creation reference, after which the pointer is good only because the cache
    // holds the texture.
    AutoreleasePool::current().drain();  // the cache's reference keeps it
    ASSERT_EQ(TextureCache::getInstance().getTextureForKey("generated/green"), solid);
    EXPECT_EQ(TextureCache::getInstance().addImage("generated/green"), solid) << "no file is looked for";
    // Counts the cache's reference alone, so looking a texture up or adding it again by path must
    // not leave one behind.
    EXPECT_EQ(solid->getReferenceCount(), 1u);
    TextureCache::getInstance().removeTextureForKey("generated/green");
    EXPECT_EQ(TextureCache::getInstance().getTextureForKey("generated/green"), nullptr);
}

TEST_F(TextureTest, PixelsChangedDropsTheUploadedCopy) {
    RefPtr<Texture> texture = Texture::createSolid(2, 2, kRed);
    int released = 0;
    // Any address that is not null can play the uploaded copy; the counter's own lets the callback
    // check that it receives the same handle.
    texture->backendHandle = &released;
    texture->releaseBackendHandle = [&](void* handle) {
        EXPECT_EQ(handle, &released);
        ++released;
    };
    texture->pixelsChanged();
    EXPECT_EQ(released, 1);
    // Clearing the handle is what keeps the next pixelsChanged() from releasing the same copy
    // twice.
    EXPECT_EQ(texture->backendHandle, nullptr);
    texture->pixelsChanged();
    EXPECT_EQ(released, 1) << "nothing left to release";
}

}  // namespace
}  // namespace pe::test
