// The shared JSON reader: its messages name the place, and nesting is bounded so that no
// document can exhaust the stack.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Json.h"

namespace pe {
namespace {

// Gives `depth` opening brackets followed by as many closing ones, so 2 gives "[[]]".
std::string nestedArrays(int depth) { return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']'); }

TEST(JsonTest, ReadsDocumentsNestedUpToTheLimit) {
    const JsonParseResult parsed = parseJson(nestedArrays(kMaxJsonDepth));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_TRUE(parsed.document.IsArray());
}

TEST(JsonTest, RefusesDeeperNestingNamingWhereAndHowDeep) {
    const std::string text = "{\"a\":\n" + nestedArrays(kMaxJsonDepth) + "}";
    const JsonParseResult parsed = parseJson(text);
    EXPECT_EQ(parsed.error, "line 2, column " + std::to_string(kMaxJsonDepth) + ": nested " +
                                std::to_string(kMaxJsonDepth + 1) + " levels deep (at most " +
                                std::to_string(kMaxJsonDepth) + " are read)");
}

TEST(JsonTest, ADocumentOfNothingButOpeningBracketsFailsCleanly) {
    const JsonParseResult parsed = parseJson(std::string(200000, '['));
    EXPECT_FALSE(parsed.ok());
    // The full depth is reported, so counting goes on past the limit.
    EXPECT_NE(parsed.error.find("nested 200000 levels deep"), std::string::npos) << parsed.error;
}

TEST(JsonTest, BracketsInsideStringsDoNotCountAsNesting) {
    const std::string brackets(std::size_t(kMaxJsonDepth) * 2, '[');
    // The key holds an escaped quote, which does not end it; the value ends in an escaped
    // backslash, so the quote after that does.
    const JsonParseResult parsed = parseJson("{\"a\\\"" + brackets + "\": \"" + brackets + "\\\\\", \"b\": [[1]]}");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.document["b"][0][0].GetInt(), 1);
}

TEST(JsonTest, SyntaxErrorsNameLineAndColumn) {
    // On the second line the columns hold a space, 2, a comma and the faulty second comma.
    EXPECT_EQ(parseJson("[1,\n 2,,]").error, "line 2, column 4: Invalid value.");
}

}  // namespace
}  // namespace pe
