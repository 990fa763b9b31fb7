#include "session/debug_log.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "channels/channel_detect.h"
#include "channels/channel_table.h"
#include "channels/game_engine.h"
#include "session/session.h"
#include "test_support.h"

namespace {
// The log lies beside the test program; each test starts and ends without it.
class DebugLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = base::Utf8ToWide(GetLogFilePath());
    DeleteFileW(path_.c_str());
    Session().sDebugEnabled = true;
  }
  void TearDown() override {
    Session().sDebugEnabled = false;
    DeleteFileW(path_.c_str());
  }
  std::string Log() const { return ReadFileBytes(path_); }
  std::wstring path_;
};
}  // namespace

TEST_F(DebugLogTest, PathIsTheProgramFolder) {
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  std::wstring folder(exe);
  folder.resize(folder.rfind(L'\\'));
  EXPECT_EQ(path_, folder + L"\\qosdk.log");
}

TEST_F(DebugLogTest, WritesLinesAsGivenWithCrLf) {
  WriteLog("first");
  WriteLog("");
  WriteLog("a\nb");
  WriteLog(std::string("nul\0byte", 8));
  WriteLog("\xE4\xB8\xAD token=secret");
  const std::string log = Log();
  const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d )";
  const std::regex expected("\xEF\xBB\xBF" + stamp + "first\r\n" + stamp + "\r\n" + stamp + "a\r\nb\r\n" + stamp +
                            std::string("nul\\x00byte\r\n", 13) + stamp + "\xE4\xB8\xAD token=\\*\\*\\*\r\n");
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(DebugLogTest, SwitchOffWritesNothing) {
  Session().sDebugEnabled = false;
  WriteLog("x");
  EXPECT_FALSE(PathExists(path_));
}

// The 360 game engine's skey reaches the game as the game data's server_id:
// the engine's start names that member for the log to mask; detecting any
// other channel drops it, and a server id is plain data again.
TEST_F(DebugLogTest, ServerIdIsMaskedOnTheEngineChannelOnly) {
  const std::string line = R"(initCallBack data:{"callback_key":"k","server_id":"sk9","channel":"c"})";
  Start360GameEngine();  // no engine beside the test program: only its start runs
  WriteLog(line);
  DetectChannel("channel=ku25_pc&uid=U15");
  WriteLog(line);
  ResetSessionForTest();
  ResetChannelsForTest();
  GameEngineDllFilePath().clear();
  const std::string log = Log();
  const std::string masked = R"(initCallBack data:{"callback_key":"***","server_id":"***","channel":"c"})";
  const std::string plain = R"(initCallBack data:{"callback_key":"***","server_id":"sk9","channel":"c"})";
  const size_t at = log.find(masked);
  ASSERT_NE(at, std::string::npos) << log;
  ASSERT_NE(log.find(plain, at), std::string::npos) << log;
  EXPECT_EQ(log.find("sk9"), log.find(plain) + plain.find("sk9"));  // the first line shows it nowhere
}

// Every channel's proof of identity is masked in every line that carries it
// (the launch text, its switches, the channel data, the request and its
// nested data), whole, also past the separators a pair or switch value may
// hold; the platform's numeric "code" stays readable. The table names each
// row's proofs: the login members it marks as proofs are among them, and
// those it lacks (the hall's) come from the hall's fixed login data.
TEST_F(DebugLogTest, EveryChannelsProofOfIdentityIsMaskedInEveryLineThatCarriesIt) {
  const struct {
    ChannelID channel;
    std::vector<std::string> proofs;
  } rows[] = {
      {0, {"sign"}},
      {QQGameChannelID, {"openkey", "key", "pfkey"}},
      {Game360ChannelID, {"auth_key"}},
      {XLChannelID, {"auth_key", "authKey"}},
      {SteamChannelID, {"ticket"}},
      {ZhenGuChannelID, {"sign"}},
      {LianXiangChannelID, {"sign"}},
      {Game360RgChannelID, {"sign"}},
      {SwjoyChannelID, {"code"}},
      {Game360PLUChannelID, {"sign"}},
      {TarnoPcChannelID, {"token", "tcext"}},
      {IqiyiPcChannelID, {"sign"}},
      {FeihuoPcChannelID, {"token", "sign"}},
      {Game45yxPcChannelID, {"sign"}},
      {Game9houPcChannelID, {"sign"}},
      {Gameku25PcChannelID, {"token", "sign"}},
  };
  const std::string answer = R"([ApiClient] user/login raw response: {"code":0,"msg":"ok","data":{"user_id":"u1"}})";
  for (const auto& row : rows) {
    SCOPED_TRACE(row.channel);
    for (const LoginMember& member : ChannelRowFor(row.channel).loginMembers) {
      if (member.name == nullptr) break;
      if (!member.proof) continue;
      for (const char* name : {member.name, member.sources[0], member.sources[1]}) {
        if (name == nullptr) continue;
        EXPECT_NE(std::find(row.proofs.begin(), row.proofs.end(), name), row.proofs.end()) << name;
      }
    }
    for (const std::string& k : row.proofs) {
      SCOPED_TRACE(k);
      DeleteFileW(path_.c_str());
      const std::string v = "PROOF" + std::to_string(row.channel) + k;
      WriteLog("cmdLine------channel=c&" + k + "=" + v + ",TAIL1&game_id=5");
      WriteLog("QO_INIT----strtemp----:--source=desk --" + k + "=" + v + ";TAIL2 --winid=5");
      WriteLog("sChannelData--------:" + k + "=" + v + "]TAIL3&x=1");
      WriteLog("payload------1111--:game_id=1&" + k + "=" + v + "}TAIL4\"TAIL5");
      WriteLog(R"([ApiClient] user/login biz: {"data":"{\")" + k + R"(\":\")" + v + R"(\"}",")" + k + R"(":")" + v +
               R"("})");
      WriteLog(answer);
      const std::string log = Log();
      EXPECT_EQ(log.find(v), std::string::npos) << log;
      EXPECT_EQ(log.find("TAIL"), std::string::npos) << log;
      EXPECT_NE(log.find(answer + "\r\n"), std::string::npos) << log;
    }
  }
}
