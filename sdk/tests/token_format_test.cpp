/*
 * Tests token building: fields are joined with commas after escaping, each byte gets a key
 * character added, and the bytes are base64-encoded with URL-safe letters. DecodeToken reverses
 * these steps, and further tests pin the callback key's fields and the accepted keys.
 */
#include "platform_api/token_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "session/config_file.h"
#include "log_capture.h"
#include "session/session.h"
#include "platform_api/tokens.h"

namespace {

// Eleven printable ASCII characters, the form IsUsableTokenKey accepts.
constexpr char kFixtureKey[] = "Kx7#pQ2!mZ9";

// What the receiving party does: undo the URL-safe letters and base64,
// subtract the key, split at the unescaped commas and unescape.
std::vector<std::string> DecodeToken(const std::string& token, const std::string& key) {
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : token) {
    if (c == '=') break;
    const size_t value = alphabet.find(c);
    if (value == std::string::npos) ADD_FAILURE() << "not a token character: " << c;
    // Each letter adds six bits, and every eight held leave as a byte; bits left below a byte are
    // dropped. For "Zg": Z adds 25, then 25<<6|32 = 1632 in 12 bits, giving 1632>>4 = 102, 'f'.
    bits = bits << 6 | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 0xff);
    }
  }
  const size_t n = key.size();
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Byte i had key[(n + i - 1) % n] added, so byte 0 takes the last key character; the unsigned
    // subtraction wraps modulo 256 as the addition did.
    bytes[i] = static_cast<char>(static_cast<unsigned char>(bytes[i]) - static_cast<unsigned char>(key[(n + i - 1) % n]));
  }
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < bytes.size();) {
    // Doubled backslashes are matched before the comma escape, mirroring a join that doubles
    // backslashes first, so the escaped "\," reads back as backslash, comma.
    if (bytes.compare(i, 2, "\\\\") == 0) {
      fields.back() += '\\';
      i += 2;
    } else if (bytes.compare(i, 3, ".\\.") == 0) {
      fields.back() += ',';
      i += 3;
    } else if (bytes[i] == ',') {
      fields.emplace_back();
      ++i;
    } else {
      fields.back() += bytes[i++];
    }
  }
  return fields;
}

}  // namespace

// Backslashes are doubled before each comma becomes the three-character escape, so the escape's
// own backslash is never doubled; no fields join to nothing.
TEST(JoinTokenFields, EscapesBackslashFirstThenComma) {
  const struct {
    std::vector<std::string> fields;
    std::string joined;
  } cases[] = {
      {{"a,b", "c\\d"}, "a.\\.b,c\\\\d"},
      {{"\\,"}, "\\\\.\\."},  // the backslash of ".\." is not doubled
      {{"", ""}, ","},
      {{"x"}, "x"},
      {{}, ""},
      {{"", "x", ""}, ",x,"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinTokenFields(c.fields), c.joined) << c.joined;
}

TEST(Base64Encode, StandardAlphabetWithPadding) {
  const struct {
    std::string bytes;
    std::string encoded;
  } cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xfb\xff", "+/8="},
      {std::string("\0\0\0", 3), "AAAA"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Encode(c.bytes), c.encoded) << c.encoded;
}

TEST(AddTokenKey, ByteZeroTakesTheLastKeyCharacterThenRoundTheKey) {
  const std::string key = kFixtureKey;
  // Thirteen zero bytes expose the key: byte 0 takes key[10], bytes 1 to 10 take key[0] to key[9],
  // and then the round restarts. With "abc", bytes 0 to 3 take positions 2, 0, 1, 2, giving
  // "cabc".
  const std::string sum = AddTokenKey(std::string(13, '\0'), key);
  const std::string round = key.substr(10) + key.substr(0, 10);  // the key as bytes 0..10 take it
  EXPECT_EQ(sum, round + round.substr(0, 2));
  // Sums wrap modulo 256.
  EXPECT_EQ(AddTokenKey("\xff", key), std::string(1, static_cast<char>(key[10] - 1)));
  // Another key length n uses position (n + i - 1) mod n.
  EXPECT_EQ(AddTokenKey(std::string(4, '\0'), "abc"), "cabc");
}

TEST(MakeToken, PaddingFollowsTheJoinedLength) {
  const struct {
    std::vector<std::string> fields;
    std::string tail;
  } cases[] = {
      {{"a"}, "=="},
      {{"ab"}, "="},
      {{"a", ""}, "="},  // "a," is two bytes
      {{"abc"}, ""},
  };
  // One to three joined bytes give four characters, with two, one or no "=" for one, two or three
  // bytes.
  for (const auto& c : cases) {
    const std::string token = MakeToken(c.fields, kFixtureKey);
    EXPECT_EQ(token.size(), 4u) << token;
    EXPECT_EQ(token.substr(token.find_first_of('=') == std::string::npos ? 4 : token.find('=')), c.tail) << token;
  }
}

TEST(MakeToken, UsesUrlSafeLettersAndDecodesBack) {
  // Bytes chosen so that the ciphered text is FB FF, whose base64 is "+/8=".
  const std::string key = kFixtureKey;
  // Subtracting what the key adds makes the ciphered bytes FB FF (key[10] on byte 0, key[0] on
  // byte 1); the standard "+/8=" then shows as "-_8=".
  const std::string field{static_cast<char>(0xfb - key[10]), static_cast<char>(0xff - key[0])};
  EXPECT_EQ(MakeToken({field}, key), "-_8=");

  const std::vector<std::string> fields = {"id,with,commas", "back\\slash", ".\\.", "", "中文", "\\,"};
  EXPECT_EQ(DecodeToken(MakeToken(fields, key), key), fields);
}

TEST(BuildQQGameExtToken, EmptyOnlyWhenBothFieldsAreEmpty) {
  EXPECT_EQ(BuildQQGameExtToken("", "", kFixtureKey), "");
  EXPECT_EQ(DecodeToken(BuildQQGameExtToken("", "k", kFixtureKey), kFixtureKey), (std::vector<std::string>{"", "k"}));
  EXPECT_EQ(DecodeToken(BuildQQGameExtToken("i", "", kFixtureKey), kFixtureKey), (std::vector<std::string>{"i", ""}));
  EXPECT_EQ(DecodeToken(BuildQQGameExtToken("1001", "a,b", kFixtureKey), kFixtureKey),
            (std::vector<std::string>{"1001", "a,b"}));
}

TEST(BuildCallbackKey, CarriesTwelveFieldsInOrder) {
  ResetSessionForTest();
  ResetChannelsForTest();
  SdkSession& s = Session();
  s.sChannel = "qqgame";
  s.sGameId = "12";
  s.sGameName = "game,name";
  s.sPfGameId = "34";
  s.sPackageId = "56";
  s.sUtma = "0123456789abcdef0123456789abcdef";
  s.sVersion = "1.0.18";
  const std::string ext = BuildQQGameExtToken("id", "key", kFixtureKey);
  // In order: the first argument, channel, game ID, game name, platform game ID, package ID, utma,
  // host argument, the version twice, OS argument and ext token; the game name's comma survives
  // escaping.
  const std::string token = BuildCallbackKey("0", "HOST\\PC", "Windows10", ext, kFixtureKey);
  EXPECT_EQ(DecodeToken(token, kFixtureKey),
            (std::vector<std::string>{"0", "qqgame", "12", "game,name", "34", "56", "0123456789abcdef0123456789abcdef",
                                      "HOST\\PC", "1.0.18", "1.0.18", "Windows10", ext}));

  // Even an empty session gives a token: eleven commas at least.
  ResetSessionForTest();
  ResetChannelsForTest();
  EXPECT_EQ(DecodeToken(BuildCallbackKey("", "", "", "", kFixtureKey), kFixtureKey), std::vector<std::string>(12));
}

TEST(TokenKey, OnlyElevenPrintableAsciiCharactersAreUsed) {
  const struct {
    std::string key;
    bool usable;
  } cases[] = {
      {kFixtureKey, true},
      {"           ", true},
      {"", false},
      {"0123456789", false},
      {"0123456789ab", false},
      {"abcdefgh\xE4\xB8\xAD", false},  // 11 bytes, but not ASCII
      {"0123456789\t", false},
      {std::string("01234\0" "6789", 11), false},
  };
  for (const auto& c : cases) {
    // Exactly eleven bytes of printable ASCII: a space passes, while a tab, NUL or non-ASCII byte
    // fails.
    EXPECT_EQ(IsUsableTokenKey(c.key), c.usable) << c.key;
    LogCapture log;
    // A rejected key gives an empty string and one log line naming token_key without quoting the
    // key; the empty key skips that search, since every string contains it.
    EXPECT_EQ(CheckedTokenKey(c.key), c.usable ? c.key : "");
    const auto lines = log.Lines();
    if (c.usable) {
      EXPECT_TRUE(lines.empty());
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.key;
      EXPECT_NE(lines[0].find("token_key"), std::string::npos) << lines[0];
      if (!c.key.empty()) {
        EXPECT_EQ(lines[0].find(c.key), std::string::npos) << lines[0];
      }
    }
  }
}

// The test program's folder holds no configuration file: no key, no tokens.
TEST(TokenKey, WithoutAConfiguredKeyTheTokensAreEmpty) {
  ResetSessionForTest();
  ResetChannelsForTest();
  LogCapture log;
  EXPECT_EQ(BuildQQGameExtToken("", ""), "");
  EXPECT_TRUE(log.Lines().empty());  // nothing to cipher, no key needed
  // Once there are fields to cipher, the missing key empties the token and logs a line.
  EXPECT_EQ(BuildQQGameExtToken("id", "key"), "");
  EXPECT_EQ(BuildCallbackKey("0", "PC", "Windows10", ""), "");
  EXPECT_EQ(log.Lines().size(), 2u);  // one line per token asked for
}

// The key comes from [setting] token_key beside the library (here: beside the
// test program, for this test only).
TEST(TokenKey, ConfiguredKeyIsReadFromTheSettingsFile) {
  const std::wstring config = ProgramFolder() + L"QOSdk_config.ini";
  ASSERT_FALSE(PathExists(config));
  WriteFileBytes(config, std::string("[setting]\r\ntoken_key=") + kFixtureKey + "\r\n");
  ResetSessionForTest();
  ResetChannelsForTest();
  Session().sVersion = "2.3.4";
  const std::string ext = BuildQQGameExtToken("openid", "k");
  const std::string callbackKey = BuildCallbackKey("0", "PC", "Windows10", ext);
  // Removed before any assertion, so a failing ASSERT cannot leave the key file for later tests.
  DeleteFileW(config.c_str());
  EXPECT_EQ(DecodeToken(ext, kFixtureKey), (std::vector<std::string>{"openid", "k"}));
  const auto fields = DecodeToken(callbackKey, kFixtureKey);
  ASSERT_EQ(fields.size(), 12u);
  EXPECT_EQ(fields[8], "2.3.4");
  EXPECT_EQ(fields[11], ext);
}
