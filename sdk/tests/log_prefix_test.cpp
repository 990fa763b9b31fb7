#include "session/log_prefix.h"

#include <gtest/gtest.h>

namespace {

TEST(LogPrefix, LongTextIsCutAtACharacterAndSaysItsSize) {
  EXPECT_EQ(LogPrefix("short", 8), "short");
  EXPECT_EQ(LogPrefix("12345678", 8), "12345678");
  EXPECT_EQ(LogPrefix("123456789", 8), "12345678...(9 bytes)");
  // "玩" is three bytes: a cut inside it keeps none of it.
  EXPECT_EQ(LogPrefix("ab\xE7\x8E\xA9" "cd", 3), "ab...(7 bytes)");
  EXPECT_EQ(LogPrefix("ab\xE7\x8E\xA9" "cd", 5), "ab\xE7\x8E\xA9...(7 bytes)");
  EXPECT_EQ(LogPrefix(std::string(10 * 1024 * 1024, 'x')).size(), kLogPrefixBytes + std::string("...(10485760 bytes)").size());
}

}  // namespace
