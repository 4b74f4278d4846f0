/*
 * Checks the conversion in both directions over bytes 1 to 255, and the question marks written for
 * text that has no Windows-1252 form.
 */
#include "kv/xml/cp1252.h"

#include <gtest/gtest.h>

using namespace kv::xml;

TEST(Cp1252, RoundTripOfEveryByte) {
    std::string all;
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_TRUE(IsValidUtf8(utf8));
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
}

TEST(Cp1252, UnmappableAndMalformedBecomeQuestionMarks) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"\xE2\x82\xAC", "\x80"},  // euro sign
        {"\xE2\x80\x9C"
         "x",
         "\x93x"},              // left double quote
        {"\xE4\xB8\xAD", "?"},  // CJK
        {"a\xC3", "a?"},        // truncated sequence
        {"\xC0\x80", "??"},     // overlong
    };
    // A truncated lead byte costs one question mark, an overlong pair two, one for each byte.
    for (const auto& c : cases) EXPECT_EQ(Utf8ToCp1252(c.in), c.out);
}
