// QO_UPLOAD_ROLE. The checks and the request live in role_rules; here are the
// log lines, the channel libraries and the platform call.
#include "flows/role_report.h"

#include <memory>
#include <string>
#include <utility>

#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_lib_loader.h"
#include "channels/channel_libs_iqiyi.h"
#include "channels/channel_libs_xunlei.h"
#include "channels/channel_rules.h"
#include "flows/answer_once.h"
#include "flows/platform_answer.h"
#include "flows/role_rules.h"
#include "flows/session_watch.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/endpoints.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "text/text_convert.h"

namespace {

constexpr wchar_t kReported[] = L"上报成功";
constexpr wchar_t kReportFailed[] = L"上报失败";
// The iQIYI library cannot be loaded: the game is told, not left waiting.
constexpr wchar_t kIqiyiMissing[] = L"上报失败，加载SDK失败";

void XunleiSideCalls(const cJSON* sent) {
  SdkSession& s = Session();
  HMODULE library = LoadXLGameLauncherDll();
  WriteLog("XL_PlayGame------000--");
  if (library == nullptr) {
    WriteLog("load dll failed...\n");
    exitCallBack(kExitGameMessage, L"");
    return;
  }
  WriteLog("XL_PlayGame------111--");
  const std::string eventType = RoleValueText(sent, "event_type");
  if (ChannelEntry<XL_PlayGameFn>(library, "XL_PlayGame") != nullptr && eventType == "1") {
    const std::string serverId = RoleValueText(sent, "server_id");
    WriteLog("XL_PlayGame--------:" + LogPrefix(s.sXlGameId));
    WriteLog("XL_PlayGame--------:" + LogPrefix(serverId));
    WriteLog("XL_PlayGame--------:" + LogPrefix(s.sXlUserId));
    XlPlayGame(library, s.sXlGameId.c_str(), serverId.c_str(), s.sXlUserId.c_str());
  }
  if (ChannelEntry<XL_ReportFn>(library, "XL_Report") != nullptr) {
    WriteLog("XL_Report--------:" + LogPrefix(s.sXlGameId));
    const int32_t actionType = eventType == "3" ? 2 : 1;
    const std::string params = XlReportParams(sent);
    WriteLog("XL_Report---actionType-----:" + std::to_string(actionType));
    WriteLog("XL_Report---params-----:" + LogPrefix(params));
    WriteLog("XL_Report--------:" + LogPrefix(s.sXlUserId));
    XlReport(library, s.sXlGameId.c_str(), s.sXlUserId.c_str(), actionType, params.c_str());
  }
}

// False when the report must end here (the game has had its answer).
bool IqiyiSideCalls(const cJSON* sent, AnswerOnce& answer) {
  IqiyiLoader& loader = GetIqiyiLoader();
  if (!loader.LoadIqiyiDll()) {
    WriteLog("iQiyi PC UPLOAD_ROLE: LoadDll failed");
    answer(200, kIqiyiMissing);
    return false;
  }
  const std::string eventType = RoleValueText(sent, "event_type");
  if (eventType == "2") {
    WriteLog("iQiyi PC CreateRole result: " + std::to_string(IqiyiActivate(loader.Manager())));
  } else if (eventType == "3") {
    WriteLog("iQiyi PC StartGame result: " + std::to_string(IqiyiStartGame(loader.Manager())));
  }
  return true;
}

void ReportRole(const char* argument, AnswerOnce& answer) {
  SdkSession& s = Session();
  // The flag belongs to this call only: a report the game makes from inside
  // this one's answer (or the channel's quit request) is the game's own, and
  // its events 1 and 5 are taken like any other.
  const bool internalReport = std::exchange(s.sInternalReport, false);
  const std::string text = EnsureUtf8(argument != nullptr ? argument : "");
  WriteLog("QO_UPLOAD_ROLE-----" + LogPrefix(text));

  RoleCheck check = CheckRoleReport(text, internalReport, s.sUserId);
  if (check.outcome == RoleCheck::Outcome::kIntercepted) {
    WriteLog("QO_UPLOAD_ROLE: 拦截研发调用 event_type=" + std::to_string(check.eventType) +
             ", SDK 自动管理, 直接返回成功");
    return answer(0, kReported);
  }
  if (check.outcome == RoleCheck::Outcome::kRefused) {
    return answer(200, check.refusal);
  }

  std::unique_ptr<char[]> common(GetCommonParams());
  const std::string commonText = common ? common.get() : "";

  if (s.sChannelID == XLChannelID) {
    const SessionWatch session;
    XunleiSideCalls(check.sent.get());  // may ask the game to quit
    if (session.Ended("QO_UPLOAD_ROLE")) return;
  }
  if (s.sChannelID == IqiyiPcChannelID && !IqiyiSideCalls(check.sent.get(), answer)) return;

  const long eventType = check.eventType;
  if (eventType >= 2 && eventType <= 4) s.sLastRoleInfo = CJsonText(check.sent.get());
  const char* action = (eventType >= 1 && eventType <= 5) ? RoleAction(static_cast<int>(eventType)) : nullptr;
  if (action == nullptr) {
    WriteLog("QO_UPLOAD_ROLE: event_type=" + std::to_string(eventType) + " 没有对应的平台接口, 直接返回成功");
    return answer(0, kReported);
  }

  CJsonPtr request = BuildRoleRequest(commonText, check.sent.get());
  const PlatformAnswer read = ReadPlatformAnswer(ApiClient(kRoleGroup, action, request.get()));
  if (!read.readable) {
    answer(200, kReportFailed);
  } else if (read.code != 0) {
    answer(read.code, Utf8ToWide(read.msg));
  } else {
    answer(0, kReported);
  }
}

}  // namespace

void UploadRole(const char* role) noexcept {
  AnswerOnce answer(roleCallBack);
  GuardExport("QO_UPLOAD_ROLE", [&] { ReportRole(role, answer); }, [&] { answer(200, kReportFailed); });
}

void UploadRoleInternally(const std::string& roleText) {
  SdkSession& s = Session();
  s.sInternalReport = true;
  UploadRole(roleText.c_str());
  s.sInternalReport = false;
}
