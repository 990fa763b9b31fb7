/*
 * Tests the conversions between UTF-8, wide, ANSI and locale text; the expected ANSI bytes hold
 * only under code page 936, which the first test checks.
 */
#include "text/text_convert.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>

// The test program runs under code page 936, like the players' systems.
TEST(TextConvert, RunsUnderGbk) { ASSERT_EQ(GetACP(), 936u); }

// Valid UTF-8 passes unchanged, and so do the overlong and surrogate forms listed; other text is
// converted from ANSI.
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
  EXPECT_EQ(EnsureUtf8("a\xE4\xB8"), WStringToUtf8(L"a\u6D93"));
}

// Utf8ToWideChecked, WideToUtf8Buffered and AnsiToWide stop at the first NUL, while Utf8ToWide and
// WStringToUtf8 keep the full length.
TEST(TextConvert, NulHandlingDiffersByHelper) {
  const std::string withNul("a\0b", 3);
  EXPECT_EQ(Utf8ToWide(withNul), std::wstring(L"a\0b", 3));
  EXPECT_EQ(Utf8ToWideChecked(withNul), L"a");
  EXPECT_EQ(WideToUtf8Buffered(std::wstring(L"x\0y", 3)), "x");
  EXPECT_EQ(WStringToUtf8(std::wstring(L"x\0y", 3)), std::string("x\0y", 3));
  EXPECT_EQ(AnsiToWide(std::string("\xD6\xD0\0z", 4)), L"\u4E2D");
}

TEST(TextConvert, EmptyAndNullArguments) {
  EXPECT_EQ(Utf8ToWide(""), L"");
  EXPECT_EQ(Utf8ToWideChecked(""), L"");
  // A null pointer gives an empty string.
  EXPECT_EQ(WideCStrToUtf8(nullptr), "");
  EXPECT_EQ(WideCStrToUtf8(L""), "");
  EXPECT_EQ(AnsiToWide(""), L"");
  EXPECT_EQ(WideToLocale(L""), "");
  // AnsiToWideArray returns an array the caller owns and frees with delete[]; an empty input still
  // gives a terminated array.
  std::unique_ptr<wchar_t[]> empty(AnsiToWideArray(""));
  EXPECT_EQ(empty[0], L'\0');
}

TEST(TextConvert, RoundTripsChineseThroughEveryEncoding) {
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 ok";
  const std::wstring wide = L"\u4E2D\u6587 ok";
  EXPECT_EQ(Utf8ToWide(utf8), wide);
  EXPECT_EQ(WStringToUtf8(wide), utf8);
  EXPECT_EQ(WideCStrToUtf8(wide.c_str()), utf8);
  EXPECT_EQ(WideToUtf8Buffered(wide), utf8);
  // WideToAnsi gives back the same bytes that AnsiToWideArray reads, so the two directions
  // round-trip.
  EXPECT_EQ(WideToAnsi(wide), "\xD6\xD0\xCE\xC4 ok");
  std::unique_ptr<wchar_t[]> array(AnsiToWideArray("\xD6\xD0\xCE\xC4 ok"));
  EXPECT_EQ(std::wstring(array.get()), wide);
  EXPECT_EQ(WideToLocale(wide), "\xD6\xD0\xCE\xC4 ok");  // the user's locale is GBK too
}
