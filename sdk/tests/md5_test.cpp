#include "platform_api/md5.h"

#include <gtest/gtest.h>

#include <string>

TEST(Md5Hex, MatchesTheReferenceVectors) {
  const struct {
    const char* text;
    const char* digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& c : cases) EXPECT_EQ(Md5Hex(c.text), c.digest) << '"' << c.text << '"';
}

// Lengths around the padding boundaries (55/56 bytes: one or two last blocks;
// 64: a whole block before the padding), checked against known digests.
TEST(Md5Hex, PaddingBoundaries) {
  EXPECT_EQ(Md5Hex(std::string(55, 'a').c_str()), "ef1772b6dff9a122358552954ad0df65");
  EXPECT_EQ(Md5Hex(std::string(56, 'a').c_str()), "3b0c8ac703f828b04c6c197006d17218");
  EXPECT_EQ(Md5Hex(std::string(64, 'a').c_str()), "014842d480b571495a4a0363793f7367");
}

TEST(Md5Hex, HashesBytesUpToTheNulAndNullAsEmpty) {
  EXPECT_EQ(Md5Hex("abc\0def"), Md5Hex("abc"));
  EXPECT_EQ(Md5Hex(nullptr), "d41d8cd98f00b204e9800998ecf8427e");
  // Bytes above 0x7F are hashed as unsigned bytes ("中" in UTF-8).
  EXPECT_EQ(Md5Hex("\xE4\xB8\xAD"), "aed1dfbc31703955e64806b799b67645");
}
