#include "platform_api/http_transport.h"

#include <gtest/gtest.h>

#include <string>

TEST(CurlWriteToString, AppendsEveryChunkAndRefusesOneItCannotHold) {
  std::string answer = "{";
  const char chunk[] = "\"code\":0}";
  EXPECT_EQ(CurlWriteToString(const_cast<char*>(chunk), 1, sizeof chunk - 1, &answer), sizeof chunk - 1);
  EXPECT_EQ(answer, "{\"code\":0}");
  // libcurl's C code lies between this callback and the export: a chunk the
  // string cannot take must end the transfer (a short count), not throw.
  EXPECT_EQ(CurlWriteToString(const_cast<char*>(chunk), 1, answer.max_size(), &answer), 0u);
  EXPECT_EQ(answer, "{\"code\":0}");
}

TEST(CurlWriteToString, StopsTheTransferAtTheAnswerBound) {
  std::string answer;
  const std::string chunk(64 * 1024, 'a');
  size_t taken = 0;
  while (CurlWriteToString(const_cast<char*>(chunk.data()), 1, chunk.size(), &answer) == chunk.size()) {
    taken += chunk.size();
    ASSERT_LE(taken, kMaxAnswerBytes);
  }
  EXPECT_EQ(taken, kMaxAnswerBytes);  // exactly at the bound is fine, one byte more is not
  EXPECT_EQ(answer.size(), kMaxAnswerBytes);
  EXPECT_EQ(CurlWriteToString(const_cast<char*>(chunk.data()), 1, 1, &answer), 0u);
}
