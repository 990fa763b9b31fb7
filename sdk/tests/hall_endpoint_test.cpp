// The hall's text rules: port, request path and the pay-dialog notice.
#include <gtest/gtest.h>

#include "hall/hall_endpoint.h"

namespace {

TEST(HallEndpoint, PortReadsLeadingDigitsWithinTheTcpRange) {
  const struct {
    const char* text;
    int port;  // 0: no link
  } cases[] = {
      {"1234abc", 1234}, {"8080", 8080}, {" 80", 80}, {"+81", 81},  {"007", 7},  {"1", 1}, {"65535", 65535},
      {"abc", 0},        {"", 0},        {"0", 0},    {"70000", 0}, {"65536", 0}, {"-1", 0}, {"99999999999999999999", 0},
      {"-", 0},          {" ", 0},
  };
  // value_or(0) turns "no port" into 0. Leading digits are read after an optional space or plus
  // sign, and trailing text is ignored. Zero, values above 65535, negative numbers and numbers too
  // large for an integer all give no port.
  for (const auto& c : cases) {
    const auto port = ReadHallPort(c.text);
    EXPECT_EQ(port.value_or(0), c.port) << '"' << c.text << '"';
  }
}

TEST(HallEndpoint, OpenidIsPercentEncodedOutsideTheUnreservedSet) {
  EXPECT_EQ(HallUrl("1234", "0A1B2C3D4E5F"), "http://127.0.0.1:1234/websocket/0A1B2C3D4E5F");
  EXPECT_EQ(HallPathSegment("a-b.c_d~e"), "a-b.c_d~e");
  // Each byte outside the unreserved set becomes % followed by two uppercase hex digits. CR, LF,
  // '/', '?', '#' and '%' therefore cannot change the path, and ".." stays only as plain dots.
  EXPECT_EQ(HallPathSegment("x y\r\nHost: evil/../?#%"), "x%20y%0D%0AHost%3A%20evil%2F..%2F%3F%23%25");
  EXPECT_EQ(HallPathSegment("\xC3\xA9"), "%C3%A9");
}

TEST(HallEndpoint, OnlyTheExactPayCloseTextIsTheNotice) {
  EXPECT_TRUE(IsPayCloseNotice(R"({"cmd":"pay_close"})"));
  for (const char* nearMiss : {R"({"cmd": "pay_close"})", R"( {"cmd":"pay_close"})", "{\"cmd\":\"pay_close\"}\n",
                               R"({"CMD":"pay_close"})", R"({"cmd":"pay_close","x":1})", R"({"x":1,"cmd":"pay_close"})", R"({"cmd":"pay_closed"})", ""}) {
    EXPECT_FALSE(IsPayCloseNotice(nearMiss)) << nearMiss;
  }
  EXPECT_FALSE(IsPayCloseNotice(std::string(R"({"cmd":"pay_close"})") + '\0'));
}

}  // namespace
