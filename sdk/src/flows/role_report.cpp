// QO_UPLOAD_ROLE. The checks and the request live in role_rules; here are the
// log lines, the channel's own report (its driver's step) and the platform
// call.
#include "flows/role_report.h"

#include <memory>
#include <string>
#include <utility>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_lib_loader.h"
#include "channels/channel_rules.h"
#include "channels/channel_table.h"
#include "flows/answer_once.h"
#include "flows/role_rules.h"
#include "flows/session_watch.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/endpoints.h"
#include "platform_api/platform_answer.h"
#include "qonet.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "base/text_convert.h"
#include "text/ensure_utf8.h"

namespace {

constexpr wchar_t kReported[] = L"上报成功";
constexpr wchar_t kReportFailed[] = L"上报失败";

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
    NoteAnswerCause(check.cause);
    return answer(200, check.refusal);
  }

  std::unique_ptr<char[]> common(GetCommonParams());
  const std::string commonText = common ? common.get() : "";

  if (const ChannelDriver& driver = DriverOf(ChannelRowFor(s.sChannelID)); driver.reportRole != nullptr) {
    const SessionWatch session;
    GameLine game;
    game.answer = [&answer](int32_t code, const std::wstring& msg, const std::wstring& /*channel*/) {
      answer(code, msg);
    };
    game.askToQuit = [] { exitCallBack(kExitGameMessage, L""); };
    if (!driver.reportRole(check.sent.get(), game)) return;
    if (session.Ended("QO_UPLOAD_ROLE")) return;  // the channel's quit request went first
  }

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
    answer(read.code, base::Utf8ToWide(read.msg));
  } else {
    answer(0, kReported);
  }
}

}  // namespace

void UploadRole(const char* role) noexcept {
  AnswerOnce answer(roleCallBack);
  GuardExport("QO_UPLOAD_ROLE", [&] { ReportRole(role, answer); },
              [&] {
                NoteAnswerCause(AnswerCause::kInternalError);
                answer(200, kReportFailed);
              });
}

void UploadRoleInternally(const std::string& roleText) {
  SdkSession& s = Session();
  s.sInternalReport = true;
  UploadRole(roleText.c_str());
  s.sInternalReport = false;
}
