// QO_LOGIN. The login data and the reading of the answer live in login_rules;
// here are the steps, the hooks and the timers.
#include "flows/login.h"

#include <memory>
#include <string>

#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_libs_360.h"
#include "channels/channel_libs_xunlei.h"
#include "channels/channel_table.h"
#include "flows/answer_once.h"
#include "flows/login_rules.h"
#include "flows/login_timer.h"
#include "flows/platform_answer.h"
#include "flows/role_report.h"
#include "flows/role_rules.h"
#include "flows/session_watch.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/endpoints.h"
#include "platform_api/step_report.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "session/system_clock.h"
#include "session/system_helpers.h"
#include "text/cjson_ptr.h"
#include "text/param_map.h"
#include "text/query_json.h"
#include "text/text_convert.h"

namespace {

constexpr UINT kLoginCheckIntervalMs = 60000;
constexpr UINT kXunleiHeartbeatIntervalMs = 10000;

// The request parameters as an object of strings.
CJsonPtr RequestParams() {
  std::unique_ptr<char[]> common(GetCommonParams());
  return CJsonPtr(QueryToJson(common ? common.get() : ""));
}

void Login(AnswerOnce& answer) {
  SdkSession& s = Session();
  ReportSdkStep("30");
  s.sIsLogined = false;

  CJsonPtr params = RequestParams();
  CJsonPtr loginData = BuildLoginData(s.sChannelID, params.get());
  const std::string dataText = CJsonText(loginData.get());
  if (cJSON_HasObjectItem(params.get(), "data")) {
    cJSON_ReplaceItemInObject(params.get(), "data", cJSON_CreateString(dataText.c_str()));
  } else {
    cJSON_AddStringToObject(params.get(), "data", dataText.c_str());
  }

  const LoginOutcome outcome = ReadLoginAnswer(ApiClient(kUserLogin.ct, kUserLogin.ac, params.get()));
  if (outcome.code != 0) {
    return answer(outcome.code, Utf8ToWide(outcome.msg));
  }
  if (outcome.userId) {
    s.sUserId = *outcome.userId;
    WriteLog("QO_LOGIN: user_id from response=" + LogPrefix(s.sUserId));
  }
  s.sIsLogined = true;
  const SessionWatch session;
  answer(0, Utf8ToWide(outcome.msg), Utf8ToWide(outcome.data));
  if (session.Ended("QO_LOGIN")) return;

  onLoginSuccess(s.sChannelData);
  if (session.Ended("QO_LOGIN")) return;  // the 360 check's quit request
  ReportSdkStep("40");
  const std::string role = buildAutoRoleInfo("1", "", s.sUserId);
  WriteLog("QO_LOGIN: 自动上报 event_type=1 -----" + LogPrefix(role));
  UploadRoleInternally(role);
}

}  // namespace

void onLoginSuccess(std::string /*channelData*/) {
  SdkSession& s = Session();
  switch (ChannelRowFor(s.sChannelID).afterLogin) {
    case AfterLogin::kHallLoginCheck:
      StopLoginTimer();
      s.sLastIsLoginCheck = NowTicksSince1970();
      ArmLoginTimer(kLoginCheckIntervalMs, checkIsLoginTimerProc);
      break;
    case AfterLogin::kAuthenticate360:
      if (!s.s360AuthDone) {
        const int32_t result = UserAuthentic360(FindMainWindow());
        if (result == 0 || result == 3) {
          Launch360Game();
          WriteLog("QH360SDKFunction, ExitProcess renzheng 0");
          exitCallBack(kExitGameMessage, L"");
        }
        s.s360AuthDone = true;
      }
      break;
    case AfterLogin::kXunleiHeartbeat:
      StopLoginTimer();
      s.sLastIsLoginCheck = NowTicksSince1970();
      ArmLoginTimer(kXunleiHeartbeatIntervalMs, xlHeartbeatTimerProc);
      break;
    case AfterLogin::kNothing:
      break;
  }
}

void CALLBACK checkIsLoginTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  GuardExport("checkIsLoginTimerProc", [] {
    SdkSession& s = Session();
    const int64_t now = NowTicksSince1970();
    if (!IsLoginCheckDue(now, s.sLastIsLoginCheck)) return;
    WriteLog("Check IsLogin ....");
    CJsonPtr params = RequestParams();
    const PlatformAnswer read = ReadPlatformAnswer(ApiClient(kUserIsLogin.ct, kUserIsLogin.ac, params.get()));
    if (read.readable && read.code == 0) s.sLastIsLoginCheck = now;
  });
}

void CALLBACK xlHeartbeatTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  GuardExport("xlHeartbeatTimerProc", [] {
    SdkSession& s = Session();
    ParamMap channelData(s.sChannelData);
    s.sXlUserId = channelData.get("userId");
    s.sXlGameId = channelData.get("gameId");
    HMODULE library = LoadXLGameLauncherDll();
    if (library == nullptr) return;
    XlHeartbeat(library, s.sXlGameId.c_str(), s.sXlUserId.c_str());
  });
}

void LogIn() noexcept {
  AnswerOnce answer(loginCallBack);
  GuardExport("QO_LOGIN", [&] { Login(answer); }, [&] { answer(200, Utf8ToWide(kLoginFailedText)); });
}
