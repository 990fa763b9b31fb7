// The text conversions: one table of texts in both encodings, the C-string
// form of the NUL rule, and every UTF-16 sequence, well-formed or not.
#include "base/text_convert.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <random>

namespace {

// The test program runs under code page 936 (GBK), like the players' systems.
TEST(TextConvert, RunsUnderGbk) { ASSERT_EQ(GetACP(), 936u); }

std::wstring Units(std::initializer_list<unsigned> units) {
  std::wstring out;
  for (unsigned u : units) out += static_cast<wchar_t>(u);
  return out;
}

// Converts `bytes` of `codePage` to UTF-16 (`toWide`) and `wide` back to
// the code page (`toBytes`); a case where one side is not the other's only
// form (a replaced character) is checked in one direction.
TEST(TextConvert, ConvertsEachCaseOfTheTable) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    unsigned codePage;
    std::string bytes;
    std::wstring wide;
    bool toWide = true;
    bool toBytes = true;
  } cases[] = {
      {"empty", CP_UTF8, "", L""},
      {"empty ANSI", CP_ACP, "", L""},
      {"ASCII", CP_UTF8, "role=1&name=x", L"role=1&name=x"},
      {"Chinese", CP_UTF8, "\xE4\xB8\xAD\xE6\x96\x87 ok", L"\u4E2D\u6587 ok"},
      {"a character beyond 16 bits", CP_UTF8, "\xF0\x9F\x98\x80", Units({0xD83D, 0xDE00})},
      {"a NUL inside", CP_UTF8, "a\0b"s, L"a\0b"s},
      {"a NUL first and last", CP_UTF8, "\0\xE4\xB8\xAD\0"s, L"\0\u4E2D\0"s},
      {"Chinese in the ANSI code page", CP_ACP, "\xD6\xD0\xCE\xC4 ok", L"\u4E2D\u6587 ok"},
      {"GBK by its number", 936, "\xD6\xD0\xCE\xC4", L"\u4E2D\u6587"},
      {"a NUL inside ANSI", CP_ACP, "\xD6\xD0\0z"s, L"\u4E2D\0z"s},
      {"a long text", CP_ACP, std::string(5000, 'a'), std::wstring(5000, L'a')},
      {"a high surrogate alone", CP_UTF8, "a\xEF\xBF\xBD" "b", Units({'a', 0xD800, 'b'}), false},
      {"a low surrogate alone", CP_UTF8, "\xEF\xBF\xBD", Units({0xDC00}), false},
      {"two high surrogates, then a low one", CP_UTF8, "\xEF\xBF\xBD\xF0\x9F\x98\x80",
       Units({0xD83D, 0xD83D, 0xDE00}), false},
      {"a byte that is no UTF-8", CP_UTF8, "a\xFF" "b", L"a\uFFFDb", true, false},
      {"a character the code page lacks", 1252, "a?b", L"a\u4E2Db", false},
  };
  for (const Case& c : cases) {
    if (c.toWide) {
      EXPECT_EQ(base::CodePageToWide(c.codePage, c.bytes), c.wide) << c.name;
      if (c.codePage == CP_UTF8) {
        EXPECT_EQ(base::Utf8ToWide(c.bytes), c.wide) << c.name;
      }
    }
    if (c.toBytes) {
      EXPECT_EQ(base::WideToCodePage(c.codePage, c.wide), c.bytes) << c.name;
      if (c.codePage == CP_UTF8) {
        EXPECT_EQ(base::WideToUtf8(c.wide), c.bytes) << c.name;
      }
    }
  }
}

// A caller that wants the text up to the first NUL passes a C string.
TEST(TextConvert, ACStringEndsAtItsFirstNul) {
  const std::string utf8("a\0b", 3);
  const std::wstring wide(L"x\0y", 3);
  const std::string ansi("\xD6\xD0\0z", 4);
  EXPECT_EQ(base::Utf8ToWide(utf8.c_str()), L"a");
  EXPECT_EQ(base::WideToUtf8(wide.c_str()), "x");
  EXPECT_EQ(base::CodePageToWide(CP_ACP, ansi.c_str()), L"\u4E2D");
  EXPECT_EQ(base::WideToCodePage(CP_ACP, std::wstring(L"\u4E2D\0z", 3).c_str()), "\xD6\xD0");
}

TEST(TextConvert, AnUnknownCodePageGivesEmptyText) {
  EXPECT_EQ(base::CodePageToWide(12345, "abc"), L"");
  EXPECT_EQ(base::WideToCodePage(12345, L"abc"), "");
}

// What a UTF-16 text stands for: each surrogate without its partner is U+FFFD.
std::wstring WithLoneSurrogatesReplaced(const std::wstring& text) {
  std::wstring out;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned u = static_cast<unsigned>(text[i]);
    const unsigned next = i + 1 < text.size() ? static_cast<unsigned>(text[i + 1]) : 0;
    if (u >= 0xD800 && u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      out += text[i];
      out += text[++i];
    } else {
      out += (u >= 0xD800 && u <= 0xDFFF) ? L'\uFFFD' : text[i];
    }
  }
  return out;
}

// Any UTF-16 text, surrogates in any order and NULs included, converts to
// UTF-8 that reads back as the same characters, each lone surrogate as U+FFFD.
TEST(TextConvert, EveryUtf16TextRoundTripsThroughUtf8) {
  std::mt19937 random(20240607);
  // Mostly the units where the encodings differ: NUL, ASCII, two- and
  // three-byte characters and both halves of a pair.
  const unsigned kinds[][2] = {{0, 0}, {1, 0x7F}, {0x80, 0x7FF}, {0x800, 0xD7FF},
                               {0xD800, 0xDBFF}, {0xDC00, 0xDFFF}, {0xE000, 0xFFFF}};
  for (int round = 0; round < 3000; ++round) {
    std::wstring text(random() % 12, L'\0');
    for (wchar_t& unit : text) {
      const auto& kind = kinds[random() % std::size(kinds)];
      unit = static_cast<wchar_t>(kind[0] + random() % (kind[1] - kind[0] + 1));
    }
    const std::string utf8 = base::WideToUtf8(text);
    ASSERT_EQ(base::Utf8ToWide(utf8), WithLoneSurrogatesReplaced(text)) << "round " << round;
  }
}

}  // namespace
