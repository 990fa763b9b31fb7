// Phone binding and the privilege dialog in-process, with the fake popup
// library (fixtures/fake_channels, variants "popup" and "popup_no_show")
// loaded by the test so the library finds it among the loaded modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "channels/channel_table.h"
#include "fake_channels.h"
#include "log_capture.h"
#include "qonet.h"
#include "session/session.h"

namespace {

struct Answer {
  std::wstring type;
  int code;
  std::wstring msg;
  std::wstring data;
  std::wstring channel;
  size_t popupCallsBefore;  // fake calls already recorded when the game got it
  bool operator==(const Answer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Answer& a) {
  std::string type(a.type.begin(), a.type.end());
  return out << type << "," << a.code << ",(msg)," << a.popupCallsBefore;
}

std::vector<Answer> gAnswers;
const FakeRecord* gRecord = nullptr;

// Lines the fake popup library recorded (a registered hall protocol handler
// of a scenario may write to the same file: not ours).
std::vector<std::string> PopupCalls(const FakeRecord& record) {
  std::vector<std::string> calls;
  for (const auto& line : record.Lines()) {
    if (line.rfind("hall_protocol", 0) != 0) calls.push_back(line);
  }
  return calls;
}

void RecordAnswer(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data, const wchar_t* channel) {
  gAnswers.push_back({type, code, msg, data, channel, gRecord != nullptr ? PopupCalls(*gRecord).size() : 0});
}

bool PopupLibraryLoaded() { return GetModuleHandleW(L"TolvaPay.dll") != nullptr; }

class PopupExports : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSessionForTest();
    ResetChannelsForTest();
    gAnswers.clear();
    gRecord = &record_;
    RegisterCallback(RecordAnswer);
    ASSERT_FALSE(PopupLibraryLoaded()) << "no popup library may be beside the test program";
  }
  void TearDown() override {
    gRecord = nullptr;
    ResetSessionForTest();
    ResetChannelsForTest();
  }
  FakeRecord record_;
};

const Answer kNoUrl{L"QO_USER_BIND_PHONE", 200, L"绑定手机URL为空", L"", L"", 0};
const Answer kNotOffered{L"QO_USER_BIND_PHONE", 200, L"绑定手机号未开启", L"", L"", 0};
const Answer kOffered{L"QO_USER_BIND_PHONE_STATUS", 0, L"绑定手机号已开启", L"", L"", 0};
const Answer kNotShown{L"QO_USER_BIND_PHONE", 200, L"绑定手机页面打开失败", L"", L"", 0};

TEST_F(PopupExports, WithoutBindUrlBothExportsRefuseAndLoadNothing) {
  LogCapture log;
  QO_USER_BIND_PHONE();
  QO_USER_BIND_PHONE_STATUS();
  EXPECT_EQ(gAnswers, (std::vector<Answer>{kNoUrl, kNotOffered}));
  EXPECT_FALSE(PopupLibraryLoaded());
  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "user_bind_phone_url is empty, skip loading TolvaPay.dll");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "user_bind_phone_url is empty, skip loading bind phone icon"),
            lines.end());
}

TEST_F(PopupExports, StatusWithBindUrlAnswersOfferedAndLoadsNothing) {
  Session().sBindPhoneUrl = "https://bind.example/phone?a=1&user_id=7";
  QO_USER_BIND_PHONE_STATUS();
  EXPECT_EQ(gAnswers, (std::vector<Answer>{kOffered}));
  EXPECT_FALSE(PopupLibraryLoaded());
}

TEST_F(PopupExports, BindPhoneShowsThePageThenAnswers) {
  ScopedLibrary popup(FakeChannelPath(L"popup", L"TolvaPay.dll"));
  ASSERT_NE(popup.get(), nullptr);
  // A UTF-8 URL reaches the popup unchanged whatever the system code page.
  Session().sBindPhoneUrl = "https://bind.example/phone?nick=玩家&user_id=7";
  LogCapture log;
  QO_USER_BIND_PHONE();
  EXPECT_EQ(PopupCalls(record_), (std::vector<std::string>{"ShowDuiLibWindow url=https://bind.example/phone?nick=玩家&"
                                                           "user_id=7 caption=绑定手机号 width=900 height=537"}));
  // The answer comes after the (modal) popup has returned.
  EXPECT_EQ(gAnswers, (std::vector<Answer>{{L"QO_USER_BIND_PHONE", 0, L"绑定手机地址已打开", L"", L"", 1}}));
  const std::vector<std::string> lines = log.Lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("hModule  name:", 0), 0u);
  EXPECT_NE(lines.front().find("TolvaPay.dll"), std::string::npos) << lines.front();
}

TEST_F(PopupExports, BindPhoneWithoutPopupOrItsEntryIsAFailure) {
  Session().sBindPhoneUrl = "https://bind.example/phone";
  QO_USER_BIND_PHONE();  // no TolvaPay.dll beside the program or the library
  {
    ScopedLibrary popup(FakeChannelPath(L"popup_no_show", L"TolvaPay.dll"));
    ASSERT_NE(popup.get(), nullptr);
    QO_USER_BIND_PHONE();
  }
  EXPECT_EQ(gAnswers, (std::vector<Answer>{kNotShown, kNotShown}));
  EXPECT_TRUE(PopupCalls(record_).empty());
}

// The privilege dialog closes the popups first on every call; the hall
// command itself is checked in the scenarios (it needs a registered handler).
TEST_F(PopupExports, PrivilegeDialogClosesPopupsFirstAndOpensOnlyKnownKeys) {
  ScopedLibrary popup(FakeChannelPath(L"popup", L"TolvaPay.dll"));
  ASSERT_NE(popup.get(), nullptr);
  LogCapture log;
  QO_OPENDWK_DLG(nullptr, 800, 600);
  QO_OPENDWK_DLG("", 800, 600);
  QO_OPENDWK_DLG("CZGXTQ", 800, 600);
  QO_OPENDWK_DLG("czgxtq", 800, 600);
  QO_OPENDWK_DLG("yqlbtq", -5, 0);
  EXPECT_EQ(PopupCalls(record_), std::vector<std::string>(5, "CloseAllWindow"));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "QO_OPENDWK_DLG, EMPTY msg!",
                             "QO_OPENDWK_DLG, EMPTY msg!",
                             "QO_OPENDWK_DLG, INVALID msg:CZGXTQ",
                             "QO_OPENDWK_DLG, ShellExecute:qqgameprotocol:///openembedwebdialog Caption=充值共享特权 "
                             "Width=800 Height=600 New=1 Url=https://minigame.qqgame.example/dawanka2/#/czgxtq",
                             "QO_OPENDWK_DLG, ShellExecute:qqgameprotocol:///openembedwebdialog Caption=游券礼包特权 "
                             "Width=-5 Height=0 New=1 Url=https://minigame.qqgame.example/dawanka2/#/yqlbtq",
                         }));
  EXPECT_TRUE(gAnswers.empty());
}

}  // namespace
