#include "platform_api/scramble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

struct Base64Case {
  std::string bytes;
  std::string text;
};

TEST(Base64Url, EncodesAndDecodesWithoutPadding) {
  const Base64Case cases[] = {
      {"", ""},           {"f", "Zg"},          {"fo", "Zm8"},           {"foo", "Zm9v"},
      {"foob", "Zm9vYg"}, {"\xFB\xFF", "-_8"},  {"\xFF\xFE\xFD", "__79"}, {std::string("\0\0", 2), "AAA"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64UrlEncode(c.bytes), c.text);
    EXPECT_EQ(Base64UrlDecode(c.text), c.bytes) << c.text;
  }
}

TEST(Base64Url, DecodeSkipsBytesOutsideTheAlphabetAndDropsLeftoverBits) {
  EXPECT_EQ(Base64UrlDecode("Zm9v\r\nYmFy=="), "foobar");
  EXPECT_EQ(Base64UrlDecode(" Zm+9/v "), "foo");  // "+" and "/" are not this alphabet's
  EXPECT_EQ(Base64UrlDecode("Zm9vY"), "foo");    // six bits left over
  EXPECT_EQ(Base64UrlDecode("\x80\xFF"), "");
}

TEST(Base64Url, RoundTripsEveryByteValueAtEveryTailLength) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) {
    bytes += static_cast<char>((i * 151 + 7) & 0xFF);
    ASSERT_EQ(Base64UrlDecode(Base64UrlEncode(bytes)), bytes) << i;
  }
}

// biz is chosen so that its encoding is the given text (a multiple of four
// characters): the combined text is then known letter by letter.
std::string Scramble(const std::string& encoded, const std::string& ts) {
  return ScrambleBody(Base64UrlDecode(encoded), ts);
}

TEST(ScrambleBody, CutsShortAndLongPiecesAndPutsTheRestFirst) {
  EXPECT_EQ(Scramble("abcdefgh", "123"), "abcdefgh123");    // 11 characters: unchanged
  EXPECT_EQ(Scramble("abcdefgh", "1234"), "34bcefh1adg2");  // 12: pieces of 1 and 2
  // 30 (A = 5): rest 27-29, long 4-8, 13-17, 22-26, short 0-3, 9-12, 18-21.
  EXPECT_EQ(Scramble("abcdefghijklmnopqrstuvwxyz01", "23"), "123efghinopqrwxyz0abcdjklmstuv");
}

TEST(ScrambleBody, EmptyTsGivesNothing) {
  EXPECT_EQ(ScrambleBody("{\"a\":1}", ""), "");
  EXPECT_EQ(ScrambleBody("", "1"), "1");
}

TEST(ScrambleBody, KeepsLengthAndLettersAtEveryLength) {
  for (size_t n = 0; n < 200; ++n) {
    const std::string biz(n, 'x');
    const std::string plain = Base64UrlEncode(biz) + "1700000000";
    std::string scrambled = ScrambleBody(biz, "1700000000");
    ASSERT_EQ(scrambled.size(), plain.size()) << n;
    std::string a = plain, b = scrambled;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    ASSERT_EQ(a, b) << n;
  }
}

// Vectors made by the local platform server's own scrambler of answers.
struct UnscrambleCase {
  std::string d;
  std::string ts;
  std::string plain;
};

TEST(UnscrambleData, RestoresRotatedDataAndDropsTheTsLength) {
  const UnscrambleCase cases[] = {
      {"YWJj123", "123", "abc"},                     // L = 7, short ts: no rotation
      {"YWJj123", "1234567890", ""},                 // L = 7, ts not shorter: nothing
      {"abcdefgh", "1234567890", "\x71\xD7\x9F\x82\x16\x9B"},  // L = 8, long ts: whole text, rotated
      {"34YWJjZA12", "1234", "abcd"},                // L = 10: first 2 characters move to the end
      {"4YWJjZGU123", "1234", "abcde"},              // L = 11: 10 characters move
      {"3YWJjZGVm12", "123", "abcdef"},
      {"0eyJ1c2VyX2lkIjoiNDIiLCJuYW1lIjoi546p5a62In0170000000", "1700000000",
       "{\"user_id\":\"42\",\"name\":\"\xE7\x8E\xA9\xE5\xAE\xB6\"}"},
  };
  for (const auto& c : cases) EXPECT_EQ(UnscrambleData(c.d, c.ts), c.plain) << c.d << " / " << c.ts;
}

TEST(UnscrambleData, EmptyTsGivesNothing) { EXPECT_EQ(UnscrambleData("34YWJjZA12", ""), ""); }

TEST(UrlEncodeUnreserved, KeepsUnreservedAndEscapesEveryOtherByte) {
  EXPECT_EQ(UrlEncodeUnreserved("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(UrlEncodeUnreserved(" /+=%&\xC3\xA9"), "%20%2F%2B%3D%25%26%C3%A9");
  EXPECT_EQ(UrlEncodeUnreserved(std::string("\0\x7F", 2)), "%00%7F");
}

}  // namespace
