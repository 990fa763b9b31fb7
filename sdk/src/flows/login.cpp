// QO_LOGIN. The login data and the reading of the answer live in login_rules;
// here are the steps and the channel's periodic check.
#include "flows/login.h"

#include <memory>
#include <string>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_table.h"
#include "flows/answer_once.h"
#include "flows/login_rules.h"
#include "flows/login_timer.h"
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
#include "text/cjson_ptr.h"
#include "text/query_json.h"
#include "base/text_convert.h"

namespace {

// The check the timer runs: the driver's record of the channel that armed it
// (a later initialisation on another channel does not change it).
const LoginCheck* gArmedCheck = nullptr;

// The request parameters as an object of strings.
CJsonPtr RequestParams() {
  // The common parameters come as a char array owned here; a null result is read as an empty
  // query.
  std::unique_ptr<char[]> common(GetCommonParams());
  return CJsonPtr(QueryToJson(common ? common.get() : ""));
}

void Login(AnswerOnce& answer) {
  SdkSession& s = Session();
  ReportSdkStep("30");
  // Cleared first, so any failure below leaves the session logged out.
  s.sIsLogined = false;

  CJsonPtr params = RequestParams();
  CJsonPtr loginData = BuildLoginData(ChannelRowFor(s.sChannelID), params.get());
  const std::string dataText = CJsonText(loginData.get());
  // The login data goes in as the text of its JSON and replaces any "data" the common parameters
  // already carry.
  if (cJSON_HasObjectItem(params.get(), "data")) {
    cJSON_ReplaceItemInObject(params.get(), "data", cJSON_CreateString(dataText.c_str()));
  } else {
    cJSON_AddStringToObject(params.get(), "data", dataText.c_str());
  }

  const LoginOutcome outcome = ReadLoginAnswer(ApiClient(kUserLogin.ct, kUserLogin.ac, params.get()));
  if (outcome.code != 0) {
    // A refusal or an unreadable answer goes to the game as is, and nothing else runs.
    return answer(outcome.code, base::Utf8ToWide(outcome.msg));
  }
  // Without a user_id in the answer, sUserId keeps the value it had.
  if (outcome.userId) {
    s.sUserId = *outcome.userId;
    WriteLog("QO_LOGIN: user_id from response=" + LogPrefix(s.sUserId));
  }
  s.sIsLogined = true;
  // Taken before the answer, because the game may end the session from inside the login callback;
  // Ended tells whether it did.
  const SessionWatch session;
  answer(0, base::Utf8ToWide(outcome.msg), base::Utf8ToWide(outcome.data));
  if (session.Ended("QO_LOGIN")) return;

  // The channel's steps run only after the game has its answer and only while the session lives.
  onLoginSuccess(s.sChannelData);
  if (session.Ended("QO_LOGIN")) return;  // the 360 check's quit request
  ReportSdkStep("40");
  // The automatic report is event type 1 for the user just logged in.
  const std::string role = buildAutoRoleInfo("1", "", s.sUserId);
  WriteLog("QO_LOGIN: 自动上报 event_type=1 -----" + LogPrefix(role));
  UploadRoleInternally(role);
}

}  // namespace

void onLoginSuccess(std::string /*channelData*/) {
  SdkSession& s = Session();
  // The driver belongs to the current channel, so each good login re-runs its afterLogin and
  // re-arms its check.
  const ChannelDriver& driver = DriverOf(ChannelRowFor(s.sChannelID));
  if (driver.afterLogin != nullptr) {
    GameLine game;
    game.askToQuit = [] { exitCallBack(kExitGameMessage, L""); };
    driver.afterLogin(game);
  }
  if (driver.loginCheck.tick != nullptr) {
    StopLoginTimer();
    // The check's start time is stamped as its timer is armed.
    s.sLastIsLoginCheck = NowTicksSince1970();
    // The timer reads the check through this pointer to the driver's own record at each tick.
    gArmedCheck = &driver.loginCheck;
    ArmLoginTimer(driver.loginCheck.intervalMs, channelCheckTimerProc);
  }
}

void CALLBACK channelCheckTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  const LoginCheck* check = gArmedCheck;
  // Before any check is armed, a tick does nothing.
  if (check == nullptr) return;
  // The tick runs under GuardExport with the check's own name, as the exports do.
  GuardExport(check->name, check->tick);
}

void LogIn() noexcept {
  AnswerOnce answer(loginCallBack);
  // Login's answers and the fallback's share one AnswerOnce; the fallback also notes an internal
  // error as the cause.
  GuardExport("QO_LOGIN", [&] { Login(answer); },
              [&] {
                NoteAnswerCause(AnswerCause::kInternalError);
                answer(200, base::Utf8ToWide(kLoginFailedText));
              });
}
