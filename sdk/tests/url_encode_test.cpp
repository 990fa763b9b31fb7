/*
 * Checks two percent-encoders. UrlEncodeAlnum returns a std::string and escapes every byte except
 * ASCII letters and digits, using upper-case hex per byte. EncodeURIComponent returns a heap C
 * string, also keeps the marks -_.!~*'(), and maps nullptr to nullptr.
 */
#include "platform_api/url_encode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

TEST(UrlEncodeAlnum, KeepsOnlyLettersAndDigits) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a-b c", "a%2Db%20c"},
      {"", ""},
      {"AZaz09", "AZaz09"},
      {"._~", "%2E%5F%7E"},
      {"\xC3\xA9\x01", "%C3%A9%01"},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeAlnum(c.in), c.out) << c.in;
}

TEST(EncodeURIComponent, KeepsTheUnreservedMarks) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"abcXYZ019-_.!~*'()", "abcXYZ019-_.!~*'()"},
      {"a b", "a%20b"},
      {"\xC3\xA9", "%C3%A9"},
      {"{\"cmd\":1}&x=/", "%7B%22cmd%22%3A1%7D%26x%3D%2F"},
      {"", ""},
  };
  for (const auto& c : cases) {
    // The unique_ptr frees each result with std::free, even when an expectation below fails.
    std::unique_ptr<char, decltype(&std::free)> out(EncodeURIComponent(c.in), &std::free);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(out.get(), c.out) << c.in;
  }
  EXPECT_EQ(EncodeURIComponent(nullptr), nullptr);
}
