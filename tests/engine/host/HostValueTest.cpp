/*
 * Checks the values and text exchanged with the host: parsing JNI-style method signatures into
 * types, matching argument lists against them, the default value of each type, and conversion
 * between UTF-8 and UTF-16. Tables of input and expected output drive the parser and the
 * well-formed conversions, while plain tests cover argument matching, defaults and malformed text.
 * The two kinds of bad input end differently: a bad signature gives no result, whereas bad text is
 * still converted, with replacement characters.
 */
#include <gtest/gtest.h>

#include "engine/host/HostValue.h"
#include "engine/host/Utf16.h"

namespace pe {
namespace {

// In rows marked invalid, the arguments and result only fill the fields: the test returns before
// comparing them.
struct SignatureCase {
    const char* signature;
    bool valid;
    std::vector<HostType> arguments;
    HostType result;
    // CTest names cannot carry ';' (a CMake list separator): "Ljava/lang/String;" prints as "String".
    friend void PrintTo(const SignatureCase& c, std::ostream* os) {
        std::string text = c.signature;
        // The replaced text is 18 characters long and "String" does not contain it, so the loop
        // ends. "(Ljava/lang/String;I)V" prints as "(StringI)V".
        for (std::size_t at; (at = text.find("Ljava/lang/String;")) != std::string::npos;) text.replace(at, 18, "String");
        // Class names other than String still carry their ';' here, as in "(Ljava/lang/Object;)V".
        std::erase(text, ';');
        *os << (text.empty() ? "empty" : text);
    }
};

class MethodSignatureTest : public testing::TestWithParam<SignatureCase> {};

TEST_P(MethodSignatureTest, ParsesTheSignaturesTheGameUsesAndRejectsOthers) {
    const auto parsed = MethodSignature::parse(GetParam().signature);
    ASSERT_EQ(parsed.has_value(), GetParam().valid) << GetParam().signature;
    if (!parsed) return;
    EXPECT_EQ(parsed->arguments, GetParam().arguments);
    EXPECT_EQ(parsed->result, GetParam().result);
}

using T = HostType;
// The rejected rows cover a missing argument list or result, void as an argument, an unclosed
// list, the unsupported long, text after the result, a class other than String, a class name
// without its ';', and an array.
INSTANTIATE_TEST_SUITE_P(
    Signatures, MethodSignatureTest,
    testing::Values(SignatureCase{"()V", true, {}, T::Void}, SignatureCase{"()Z", true, {}, T::Bool},
                    SignatureCase{"(I)V", true, {T::Int}, T::Void}, SignatureCase{"(FI)V", true, {T::Float, T::Int}, T::Void},
                    SignatureCase{"(II)V", true, {T::Int, T::Int}, T::Void}, SignatureCase{"()I", true, {}, T::Int},
                    SignatureCase{"()Ljava/lang/String;", true, {}, T::String},
                    SignatureCase{"(Ljava/lang/String;)V", true, {T::String}, T::Void},
                    SignatureCase{"(Ljava/lang/String;I)V", true, {T::String, T::Int}, T::Void},
                    SignatureCase{"(F)V", true, {T::Float}, T::Void}, SignatureCase{"(ZF)F", true, {T::Bool, T::Float}, T::Float},
                    SignatureCase{"", false, {}, T::Void}, SignatureCase{"()", false, {}, T::Void},
                    SignatureCase{"V", false, {}, T::Void}, SignatureCase{"(V)V", false, {}, T::Void},
                    SignatureCase{"(I", false, {}, T::Void}, SignatureCase{"(J)V", false, {}, T::Void},
                    SignatureCase{"()VV", false, {}, T::Void}, SignatureCase{"(Ljava/lang/Object;)V", false, {}, T::Void},
                    SignatureCase{"(Ljava/lang/String)V", false, {}, T::Void}, SignatureCase{"([I)V", false, {}, T::Void}));

// The table's tests are registered as "Signatures/MethodSignatureTest", so this plain test can use
// the same name without mixing two fixtures in one suite.
TEST(MethodSignatureTest, AcceptsOnlyArgumentsOfTheRightCountAndTypes) {
    const auto signature = MethodSignature::parse("(Ljava/lang/String;I)V");
    ASSERT_TRUE(signature);
    EXPECT_TRUE(signature->accepts({std::string("level"), 3}));
    // Overload resolution prefers the built-in conversion from pointer to bool over constructing a
    // std::string, so a literal could silently become true.
    EXPECT_TRUE(signature->accepts({"level", 3})) << "a string literal is a string, not a bool";
    EXPECT_FALSE(signature->accepts({std::string("level")}));
    EXPECT_FALSE(signature->accepts({3, std::string("level")}));
    // Types must match exactly: neither a float nor a bool is converted to the int the signature
    // asks for.
    EXPECT_FALSE(signature->accepts({std::string("level"), 3.f}));
    EXPECT_FALSE(signature->accepts({std::string("level"), true}));
    EXPECT_FALSE(signature->accepts({std::string("level"), 3, 4}));
}

TEST(HostValueTest, DefaultsAreWhatAMissingMethodAnswers) {
    EXPECT_EQ(defaultValueOf(HostType::Bool), HostValue(false));
    EXPECT_EQ(defaultValueOf(HostType::Int), HostValue(0));
    EXPECT_EQ(defaultValueOf(HostType::Float), HostValue(0.f));
    EXPECT_EQ(defaultValueOf(HostType::String), HostValue(std::string()));
    // Void has no value of its own, so it answers with a default-constructed HostValue.
    EXPECT_EQ(defaultValueOf(HostType::Void), HostValue());
}

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
    friend void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }
};

class Utf16Test : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf16Test, ConvertsBothWays) {
    // One row serves both directions, so the table can hold only well-formed text; malformed input
    // would not convert back to its original bytes.
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().utf16);
    EXPECT_EQ(utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

// The "Nul" row gives its length because construction from a plain literal would stop at the
// embedded zero. U+1F36C needs a surrogate pair: less 0x10000 it is 0xF36C, whose upper ten bits
// give 0xD83C and lower ten 0xDF6C.
INSTANTIATE_TEST_SUITE_P(Texts, Utf16Test,
                         testing::Values(Utf8Case{"Empty", "", u""}, Utf8Case{"Ascii", "level 7", u"level 7"},
                                         Utf8Case{"Nul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
                                         Utf8Case{"TwoBytes", "caf\xC3\xA9", u"caf\u00E9"},
                                         Utf8Case{"ThreeBytes", "\xE2\x82\xAC", u"\u20AC"},
                                         Utf8Case{"OutsideTheBasicPlane", "\xF0\x9F\x8D\xAC", u"\U0001F36C"},
                                         Utf8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"}));

TEST(Utf16Test, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(utf8ToUtf16("a\xFFz"), u"a\uFFFDz");
    EXPECT_EQ(utf8ToUtf16("\xC3"), u"\uFFFD") << "truncated sequence";
    // 0xC0 can never start a sequence, and 0x80 is then a stray continuation byte, so each gets
    // its own replacement. The two cases below follow the same pattern, one replacement for each
    // byte: three and four.
    EXPECT_EQ(utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD") << "overlong NUL (Java's modified UTF-8)";
    EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD") << "an encoded surrogate";
    EXPECT_EQ(utf8ToUtf16("\xF4\x90\x80\x80"), u"\uFFFD\uFFFD\uFFFD\uFFFD") << "beyond U+10FFFF";
    // This and the next case use the two halves of U+1F36C separately; the expected bytes EF BF BD
    // are U+FFFD in UTF-8.
    EXPECT_EQ(utf16ToUtf8(std::u16string(1, u'\xD83C')), "\xEF\xBF\xBD") << "lone high surrogate";
    // A hex escape runs on through every hex digit, so it ends before 'x', which must survive the
    // conversion.
    EXPECT_EQ(utf16ToUtf8(std::u16string(u"\xDF6Cx")), "\xEF\xBF\xBDx") << "lone low surrogate";
}

}  // namespace
}  // namespace pe
