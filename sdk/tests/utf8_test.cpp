/*
 * Pins down how far IsWellFormedUtf8 checks. It accepts lead and continuation bytes that fit
 * together, even overlong forms, encoded surrogates and values above U+10FFFF. It refuses stray
 * continuations, C0, C1 and F5 leads, cut sequences and GBK bytes.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

TEST(IsWellFormedUtf8, ClassifiesByteSequences) {
  struct Case {
    const char* name;
    std::string text;
    bool wellFormed;
  } cases[] = {
      {"empty", "", true},
      {"ascii", "hello", true},
      {"chinese", "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"four byte", "\xF0\x9F\x98\x80", true},
      {"overlong three-byte form passes", "\xE0\x80\x80", true},
      {"encoded surrogate passes", "\xED\xA0\x80", true},
      {"above U+10FFFF passes", "\xF4\x90\x80\x80", true},
      {"embedded NUL", std::string("a\0b", 3), true},
      {"lone continuation", "\x80", false},
      {"C0 lead", "\xC0\x80", false},
      {"C1 lead", "\xC1\xBF", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"cut three-byte sequence", "ab\xE4\xB8", false},
      {"bad continuation", "\xE4\x41\xAD", false},
      {"GBK text", "\xD6\xD0\xCE\xC4", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWellFormedUtf8(c.text), c.wellFormed) << c.name;
}
