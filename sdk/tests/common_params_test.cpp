#include "platform_api/common_params.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "channels/channel_table.h"
#include "platform_api/api_client.h"
#include "platform_api/device_facts.h"
#include "log_capture.h"
#include "platform_api/md5.h"
#include "session/session.h"

namespace {

const DeviceFacts kFacts = {"2.3.4", "Windows10", "8b1f3a6c-0d4e-4f5a-9b2c-7e6d5c4b3a21", "GAME-PC"};

std::string Build(const DeviceFacts& facts) {
  std::unique_ptr<char[]> text(BuildCommonParams(facts));
  return text ? std::string(text.get()) : "<null>";
}

class CommonParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }
  void TearDown() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    GetCommonParamsCache().clear();
  }
};

}  // namespace

TEST_F(CommonParamsTest, FieldsInOrderThenTheChannelData) {
  const std::string fields = "os=5&version=2.3.4&game_version=2.3.4&os_version=2.3.4&platform_version=Windows10&utma=" +
                             Md5Hex(kFacts.machineGuid.c_str()) + "&model=GAME-PC";
  Session().sGameName = "三国";
  // Before QO_INIT has built the channel data: a lone "&" at the end.
  EXPECT_EQ(Build(kFacts), fields + "&");

  Session().sChannelData = "id=1&key=2";
  EXPECT_EQ(Build(kFacts), fields + "&id=1&key=2");  // no game_name of its own

  // The session and the cache for the other requests carry the game name.
  EXPECT_EQ(Session().sCommonParams, fields + "&game_name=三国");
  EXPECT_EQ(GetCommonParamsCache(), fields + "&game_name=三国");
  EXPECT_EQ(Session().sUtma, Md5Hex(kFacts.machineGuid.c_str()));
  EXPECT_EQ(Session().sVersion, "2.3.4");
}

TEST_F(CommonParamsTest, DeviceIdIsTheDigestOfTheGuidAsStored) {
  DeviceFacts upper = kFacts;
  upper.machineGuid = "8B1F3A6C-0D4E-4F5A-9B2C-7E6D5C4B3A21";
  Build(upper);
  const std::string upperId = Session().sUtma;
  Build(kFacts);
  EXPECT_NE(Session().sUtma, upperId);
  EXPECT_EQ(upperId, Md5Hex("8B1F3A6C-0D4E-4F5A-9B2C-7E6D5C4B3A21"));

  // No machine GUID: the digest of the empty text, the request goes out all the same.
  DeviceFacts none = kFacts;
  none.machineGuid.clear();
  none.version.clear();
  EXPECT_EQ(Build(none), "os=5&version=&game_version=&os_version=&platform_version=Windows10"
                         "&utma=d41d8cd98f00b204e9800998ecf8427e&model=GAME-PC&");
}

// Live facts: the test program has no version resource, the prefix is Windows 10.
TEST_F(CommonParamsTest, GetCommonParamsGathersTheLiveFacts) {
  LogCapture log;
  std::unique_ptr<char[]> text(GetCommonParams());
  ASSERT_TRUE(text);
  const std::string fields = "os=5&version=&game_version=&os_version=&platform_version=Windows10&utma=" +
                             Md5Hex(GetMachineGuid().c_str()) + "&model=" + base::WideToUtf8(GetComputerNameString());
  EXPECT_EQ(std::string(text.get()), fields + "&");
  EXPECT_EQ(GetCommonParamsCache(), fields + "&game_name=");
  EXPECT_EQ(log.Lines().back(), "result--------:" + fields);
}
