#include "text/jwt.h"

#include <gtest/gtest.h>

#include <string>

#include "text/cjson_ptr.h"

namespace {

// Captures what the code writes to the standard error stream.
class StderrCapture {
 public:
  StderrCapture() { testing::internal::CaptureStderr(); }
  ~StderrCapture() {
    if (!taken_) testing::internal::GetCapturedStderr();
  }
  std::string text() {
    taken_ = true;
    return testing::internal::GetCapturedStderr();
  }

 private:
  bool taken_ = false;
};

}  // namespace

TEST(Base64Decode, DecodesGroupsAndStopsAtPadding) {
  struct Case {
    std::string text;
    std::string bytes;
  } cases[] = {
      {"QUJDRA==", "ABCD"},
      {"QUJD", "ABC"},
      {"QUI", "AB"},             // a final group of three gives two bytes
      {"QQ", "A"},               // of two, one byte
      {"QUJDR", "ABC"},          // of one, nothing
      {"QQ==QUJD", "A"},         // everything after the first "=" is ignored
      {"", ""},
      {"+/+/", "\xFB\xFF\xBF"},
      // A character outside the alphabet counts as 255.
      {"!!!!", "\xFF\xFF\xBF"},
      {"Q!", "\x43"},
  };
  for (const auto& c : cases) EXPECT_EQ(Base64Decode(c.text), c.bytes) << c.text;
}

TEST(DecodeJwtPayload, ReadsTheMiddlePart) {
  struct Case {
    std::string jwt;
    int level;
  } cases[] = {
      {"h.eyJ2aXBfaW5mbyI6eyJsZXZlbCI6NX19.sig", 5},                                   // no padding needed
      {"h.eyJ2aXBfaW5mbyI6eyJsZXZlbCI6M30sIm4iOiLmuLh-In0.s", 3},                       // "-" and one "=" added
      {"h.eyJ2aXBfaW5mbyI6eyJsZXZlbCI6NX19.", 5},                                      // empty signature
      {".eyJ2aXBfaW5mbyI6eyJsZXZlbCI6NX19.a.b", 5},                                    // more dots: the first two
  };
  for (const auto& c : cases) {
    CJsonPtr payload(DecodeJwtPayload(c.jwt));
    ASSERT_TRUE(payload) << c.jwt;
    const cJSON* vip = cJSON_GetObjectItem(payload.get(), "vip_info");
    ASSERT_TRUE(vip) << c.jwt;
    EXPECT_EQ(cJSON_GetObjectItem(vip, "level")->valueint, c.level) << c.jwt;
  }
}

TEST(DecodeJwtPayload, UrlSafeCharactersAndTwoCharacterPadding) {
  CJsonPtr underscore(DecodeJwtPayload("x.eyJzIjoiPz4_In0.y"));  // {"s":"?>?"}
  ASSERT_TRUE(underscore);
  EXPECT_STREQ(cJSON_GetObjectItem(underscore.get(), "s")->valuestring, "?>?");
  CJsonPtr padded(DecodeJwtPayload("x.eyJhIjoxfQ.y"));  // {"a":1}, "==" added
  ASSERT_TRUE(padded);
  EXPECT_EQ(cJSON_GetObjectItem(padded.get(), "a")->valueint, 1);
}

TEST(DecodeJwtPayload, DropsTheSingleLeftoverCharacter) {
  // Length 4n+1 ({"a":123} and one more character): no padding helps, the
  // last character cannot make a byte and is dropped.
  CJsonPtr payload(DecodeJwtPayload("x.eyJhIjoxMjN9x.y"));
  ASSERT_TRUE(payload);
  EXPECT_EQ(cJSON_GetObjectItem(payload.get(), "a")->valueint, 123);
}

TEST(DecodeJwtPayload, ReportsFailuresOnStandardError) {
  {
    StderrCapture err;
    EXPECT_EQ(DecodeJwtPayload("only.one"), nullptr);
    EXPECT_EQ(DecodeJwtPayload("nodots"), nullptr);
    EXPECT_EQ(err.text(), "Invalid JWT format!\nInvalid JWT format!\n");
  }
  {
    StderrCapture err;
    EXPECT_EQ(DecodeJwtPayload("h.eyJhIjp4fQ.s"), nullptr);  // {"a":x}
    EXPECT_EQ(err.text(), "Failed to parse JSON: x}\n");
  }
  {
    StderrCapture err;
    EXPECT_EQ(DecodeJwtPayload("h..s"), nullptr);
    EXPECT_EQ(err.text(), "Failed to parse JSON: \n");
  }
}
