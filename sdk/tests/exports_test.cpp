// The exports without a flow of their own (exports/*_exports.cpp) and the
// export guard, called in-process; the built DLL is exercised by the game
// host scenarios.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "answers/export_guard.h"
#include "channels/channel_table.h"
#include "hall/system_error.h"
#include "log_capture.h"
#include "platform_stub.h"
#include "exports/msvc_string.h"
#include "qonet.h"
#include "session/session.h"

namespace {

int gCalls = 0;
void CountingGame(const wchar_t*, int, const wchar_t*, const wchar_t*, const wchar_t*) { ++gCalls; }

class Exports : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    gCalls = 0;
    RegisterCallback(CountingGame);
  }
  void TearDown() override { ResetSessionForTest(); ResetChannelsForTest(); }
};

}  // namespace

TEST_F(Exports, SteamStubsReturnFalseInTheMsvcStringLayout) {
  // What a release MSVC std::string holding "false" looks like in memory.
  unsigned char expected[32] = {'f', 'a', 'l', 's', 'e'};
  expected[16] = 5;   // size
  expected[24] = 15;  // capacity: the small buffer is in use

  struct Stub {
    const char* name;
    QoNetString (*fn)();
  } stubs[] = {
      {"QO_GET_STEAM_TICKET", QO_GET_STEAM_TICKET},
      {"QO_STEAM_TICKET_RESPONSE", QO_STEAM_TICKET_RESPONSE},
      {"QO_STEAM_OPEN_PAY", QO_STEAM_OPEN_PAY},
  };
  LogCapture log;
  std::vector<std::string> expectedLines;
  for (const auto& stub : stubs) {
    for (int round = 0; round < 2; ++round) {
      QoNetString answer;
      std::memset(&answer, 0xCC, sizeof answer);
      answer = stub.fn();
      EXPECT_EQ(std::memcmp(&answer, expected, sizeof expected), 0) << stub.name;
      expectedLines.push_back(std::string(stub.name) + " API is not enabled in this build");
    }
  }
  EXPECT_EQ(log.Lines(), expectedLines);
  EXPECT_EQ(gCalls, 0);
}

TEST_F(Exports, ChannelNameIsTheSessionsAndLogged) {
  LogCapture log;
  const char* before = QO_GET_CHANNEL();
  ASSERT_NE(before, nullptr);
  EXPECT_STREQ(before, "");
  Session().sChannel = "qqgame";
  EXPECT_STREQ(QO_GET_CHANNEL(), "qqgame");
  EXPECT_EQ(QO_GET_CHANNEL(), Session().sChannel.c_str());  // the library's own text, not a copy
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"QO_GET_CHANNEL: ", "QO_GET_CHANNEL: qqgame",
                                                     "QO_GET_CHANNEL: qqgame"}));
  EXPECT_EQ(gCalls, 0);
}

TEST(MsvcSmallString, KeepsAtMostFifteenBytesInTheSmallBuffer) {
  const QoNetString full = MsvcSmallString("0123456789abcdef");
  EXPECT_EQ(full.size, 15u);
  EXPECT_EQ(full.capacity, 15u);
  EXPECT_STREQ(full.text.buf, "0123456789abcde");
  const QoNetString empty = MsvcSmallString("");
  EXPECT_EQ(empty.size, 0u);
  EXPECT_EQ(empty.text.buf[0], '\0');
}

TEST(GuardExport, NoExceptionLeavesAndFailuresAreAnswered) {
  ResetSessionForTest();
  ResetChannelsForTest();
  LogCapture log;
  int failures = 0;
  GuardExport("QO_X", [] { throw std::runtime_error("bad input"); }, [&] { ++failures; });
  GuardExport("QO_Y", [] { throw 42; }, [&] { ++failures; });
  GuardExport("QO_Z", [] {}, [&] { ++failures; });
  // The hall dispatcher's failures name the call and the system's code.
  GuardExport("QO_U", [] { throw SystemError("CreateWindowExW", 1400); }, [&] { ++failures; });
  // A failing failure answer is caught too.
  GuardExport("QO_W", [] { throw std::logic_error("first"); }, [] { throw std::logic_error("second"); });
  EXPECT_EQ(failures, 3);
  EXPECT_EQ(GuardExportOr<int>("QO_V", -1, []() -> int { throw std::bad_alloc(); }), -1);
  EXPECT_EQ(GuardExportOr<int>("QO_V", -1, [] { return 7; }), 7);
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "QO_X: exception caught: bad input");
  EXPECT_EQ(lines[1], "QO_Y: exception caught: unknown exception");
  EXPECT_EQ(lines[2], "QO_U: exception caught: CreateWindowExW failed, system error 1400");
  EXPECT_EQ(lines[3], "QO_W: exception caught: first");
  EXPECT_EQ(lines[4], "QO_W: exception caught: second");
  EXPECT_EQ(lines[5].rfind("QO_V: exception caught: ", 0), 0u);
}

// The game's arguments can be as long as it likes: each line that shows one
// carries its first 2 KiB, as every line with outside text does.
TEST_F(Exports, LongArgumentsReachTheLogAsPrefixes) {
  PlatformStub platform;
  Session().sIsLogined = true;
  Session().sUserId = "u1";
  const std::string padding(100000, 'x');
  const std::string role = R"({"server_id":"s1","server_name":"S","role_id":"r1","role_name":"n","role_level":1,)"
                           R"("vip_level":1,"guild_name":"g","guild_id":"gid","balance":"1","event_type":2,"pad":")" +
                           padding + "\"}";
  const std::string object = R"({"pad":")" + padding + "\"}";
  Session().sChannel = "c" + padding;
  LogCapture log;
  QO_UPLOAD_ROLE(role.c_str());
  QO_PAY(object.c_str());
  QO_REPORT_CHAT(object.c_str());
  QO_UIC_FILTER(padding.c_str(), 1);
  QO_OPENDWK_DLG(padding.c_str(), 1, 1);
  QO_GET_CHANNEL();
  const std::vector<std::string> lines = log.Lines();
  size_t cut = 0;
  for (const std::string& line : lines) {
    EXPECT_LT(line.size(), 2300u) << line.substr(0, 80);
    cut += line.find("...(") != std::string::npos;
  }
  EXPECT_GE(cut, 6u);
}
