#include "text/ensure_utf8.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "base/text_convert.h"

// The test program runs under code page 936, like the players' systems.
TEST(EnsureUtf8, RunsUnderGbk) { ASSERT_EQ(GetACP(), 936u); }

TEST(EnsureUtf8, KeepsUtf8AndConvertsAnsi) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty", "", ""},
      {"ascii", "role=1&name=x", "role=1&name=x"},
      {"utf-8 chinese", "\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"gbk chinese", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"overlong form passes unchanged", "\xE0\x80\x80", "\xE0\x80\x80"},
      {"encoded surrogate passes unchanged", "\xED\xA0\x80", "\xED\xA0\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(EnsureUtf8(c.in), c.out) << c.name;

  // A text ending in the first two bytes of a three-byte sequence is read as
  // ANSI: GBK pairs E4 B8 into one character.
  EXPECT_EQ(EnsureUtf8("a\xE4\xB8"), base::WideToUtf8(L"a\u6D93"));
}
