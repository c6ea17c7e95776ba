/*
 * Checks how command-line words are split into option names and values, how numbers are bounded,
 * and how the asset folder is set. An ArgCursor is read in order: take() yields a name and may
 * leave an inline value behind, which the next valueOf() or integerOf() uses ahead of the
 * following word. The folder tests work on the root held by the FileUtils singleton.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "hosts/common/CommandLine.h"

namespace pebbleton {
namespace {

TEST(ArgCursorTest, SplitsNameEqualsValue) {
    ArgCursor args({"--seed=7", "--out", "a=b.png", "-x=1"});
    EXPECT_EQ(args.take(), "--seed");
    EXPECT_EQ(args.integerOf("--seed", 0, 10), 7);
    EXPECT_EQ(args.take(), "--out");
    EXPECT_EQ(args.valueOf("--out"), "a=b.png");  // only the option's own '=' splits
    EXPECT_EQ(args.take(), "-x=1");               // short options are not split
    EXPECT_TRUE(args.empty());
}

TEST(ArgCursorTest, AMissingValueNamesTheOption) {
    ArgCursor args({"--frames"});
    // Consumes the only word, so valueOf has nothing left to read.
    args.take();
    try {
        args.valueOf("--frames");
        FAIL() << "no UsageError";
    } catch (const UsageError& error) {
        EXPECT_STREQ(error.what(), "--frames needs a value");
    }
}

TEST(ArgCursorTest, AnEmptyInlineValueIsStillAValue) {
    ArgCursor args({"--out="});
    // Leaves an inline value of length zero pending; judging by its text alone would confuse it
    // with a missing value.
    args.take();
    EXPECT_EQ(args.valueOf("--out"), "");
}

TEST(ArgCursorTest, RemainingKeepsAnUntakenInlineValue) {
    ArgCursor args({"--level=3", "x"});
    args.take();
    // The 3 split off by take() comes back as a word of its own, ahead of "x", so no input is
    // lost.
    EXPECT_EQ(args.remaining(), (std::vector<std::string>{"3", "x"}));
}

struct IntegerCase {
    const char* text;
    long min, max;
    // Empty means refused, which keeps 0 usable as a real result.
    std::optional<long> value;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << "'" << c.text << "' in [" << c.min << ", " << c.max << "]"; }

class ParseIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTest, AcceptsOnlyWholeNumbersInRange) {
    const IntegerCase& c = GetParam();
    EXPECT_EQ(parseInteger(c.text, c.min, c.max), c.value) << c.text;
}

// 101 and -1 lie one step outside the range. "12abc" and "1.5" begin with a valid number, so
// stopping at the first odd character would accept them. The twenty-digit text does not fit a
// 64-bit long, so overflow has to end in refusal too.
INSTANTIATE_TEST_SUITE_P(Texts, ParseIntegerTest,
                         ::testing::Values(IntegerCase{"42", 0, 100, 42}, IntegerCase{"0", 0, 100, 0},
                                           IntegerCase{"-3", -5, 5, -3}, IntegerCase{"101", 0, 100, std::nullopt},
                                           IntegerCase{"-1", 0, 100, std::nullopt},
                                           IntegerCase{"", 0, 100, std::nullopt},
                                           IntegerCase{"12abc", 0, 100, std::nullopt},
                                           IntegerCase{"1.5", 0, 100, std::nullopt},
                                           IntegerCase{"99999999999999999999", 0, 100, std::nullopt}));

TEST(UseAssetFolderTest, RefusesWhatIsNotAFolderAndKeepsTheRoot) {
    const std::string before = pe::FileUtils::getInstance().getAssetRoot();
    EXPECT_THROW(useAssetFolder("/no/such/folder/anywhere"), UsageError);
    EXPECT_THROW(useAssetFolder(""), UsageError);
    EXPECT_EQ(pe::FileUtils::getInstance().getAssetRoot(), before);
}

TEST(UseAssetFolderTest, SetsTheRootToTheAbsoluteFolder) {
    const std::string before = pe::FileUtils::getInstance().getAssetRoot();
    const auto folder = std::filesystem::temp_directory_path();
    useAssetFolder(folder.string());
    EXPECT_EQ(pe::FileUtils::getInstance().getAssetRoot(), std::filesystem::absolute(folder).lexically_normal().string());
    // The root outlives the test, so it is put back for the ones that follow.
    pe::FileUtils::getInstance().setAssetRoot(before);
}

}  // namespace
}  // namespace pebbleton
