// The chat report, text filter and VIP card exports: one small request to the
// platform API each, answered through the export's own callback.
#include "flows/chat.h"

#include <ctime>
#include <string>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "base/text_convert.h"
#include "flows/answer_once.h"
#include "flows/chat_request.h"
#include "platform_api/api_client.h"
#include "platform_api/endpoints.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/ensure_utf8.h"

namespace {

constexpr int32_t kSdkError = 200;

// The texts of one export's answers.
struct AnswerTexts {
  const wchar_t* success;
  const wchar_t* unreadable;  // no answer, not JSON, or a code that is not a number
  bool passesData;            // the chat report answers success without data
};

constexpr AnswerTexts kChatTexts{L"上报成功", L"上报失败", false};
constexpr AnswerTexts kFilterTexts{L"检测完成", L"敏感词过滤失败", true};
constexpr AnswerTexts kWankaInfoTexts{L"获取成功", L"获取大玩咖信息失败", true};
constexpr AnswerTexts kWankaReportTexts{L"上报成功", L"上报大玩咖失败", true};

enum class UserIdField { kNotAdded, kAddWhenKnown };

// A failure the library finds itself, with its cause.
void Refuse(AnswerOnce& answer, AnswerCause cause, const std::wstring& msg) {
  NoteAnswerCause(cause);
  answer(kSdkError, msg);
}

// Adds the common fields and the session's ids, posts, and answers by the
// rule the four exports share.
void PostAndAnswer(const Endpoint& endpoint, cJSON* request, UserIdField userId, const AnswerTexts& texts,
                   AnswerOnce& answer) {
  const SdkSession& session = Session();
  MergeCommonParams(request);
  AddSessionIds(request, {session.sChannel, session.sGameId, session.sPfGameId, session.sPackageId});
  if (userId == UserIdField::kAddWhenKnown) AddIfMissing(request, "user_id", session.sUserId);
  const ChatFamilyAnswer reply = ReadChatFamilyAnswer(ApiClient(endpoint.ct, endpoint.ac, request));
  if (!reply.readable) {
    answer(kSdkError, texts.unreadable);
  } else if (reply.code == 0) {
    answer(0, texts.success, texts.passesData ? base::Utf8ToWide(reply.data) : std::wstring());
  } else {
    answer(reply.code, base::Utf8ToWide(reply.msg));
  }
}

// The two VIP card exports differ only in their action and texts.
void WankaRequest(const char* name, const Endpoint& endpoint, const wchar_t* notLoggedIn, const AnswerTexts& texts,
                  AnswerOnce::Deliver deliver) {
  AnswerOnce answer(deliver);
  GuardExport(
      name,
      [&] {
        WriteLog(name);
        if (!Session().sIsLogined) return Refuse(answer, AnswerCause::kNotLoggedIn, notLoggedIn);
        CJsonPtr request(cJSON_CreateObject());
        PostAndAnswer(endpoint, request.get(), UserIdField::kAddWhenKnown, texts, answer);
      },
      [&] { Refuse(answer, AnswerCause::kInternalError, texts.unreadable); });
}

std::string Utf8Argument(const char* text) { return EnsureUtf8(text != nullptr ? text : ""); }

}  // namespace

void ReportChat(const char* chatJson) noexcept {
  AnswerOnce answer(chatCallBack);
  GuardExport(
      "QO_REPORT_CHAT",
      [&] {
        const std::string record = Utf8Argument(chatJson);
        WriteLog("QO_REPORT_CHAT-----" + LogPrefix(record));
        const SdkSession& session = Session();
        ChatRecordCheck check = CheckChatRecord(record, session.sIsLogined, session.sUserId);
        if (!check.failure.empty()) return Refuse(answer, check.cause, check.failure);
        StampChatRecord(check.record.get(), session.sUserId, static_cast<int64_t>(std::time(nullptr)));
        PostAndAnswer(kReportChat, check.record.get(), UserIdField::kNotAdded, kChatTexts, answer);
      },
      [&] { Refuse(answer, AnswerCause::kInternalError, kChatTexts.unreadable); });
}

void FilterText(const char* text, int scene) noexcept {
  AnswerOnce answer(uicFilterCallBack);
  GuardExport(
      "QO_UIC_FILTER",
      [&] {
        const std::string utf8 = Utf8Argument(text);
        WriteLog("QO_UIC_FILTER text=" + LogPrefix(utf8) + " scene=" + std::to_string(scene));
        if (utf8.empty()) return Refuse(answer, AnswerCause::kInvalidArgument, L"敏感词过滤失败,text 不能为空");
        if (scene <= 0) return Refuse(answer, AnswerCause::kInvalidArgument, L"敏感词过滤失败,scene 参数错误");
        CJsonPtr request = FilterRequest(utf8, scene);
        PostAndAnswer(kUserUicFilter, request.get(), UserIdField::kNotAdded, kFilterTexts, answer);
      },
      [&] { Refuse(answer, AnswerCause::kInternalError, kFilterTexts.unreadable); });
}

void GetWankaInfo() noexcept {
  WankaRequest("QO_GET_WANKA_INFO", kUserWankaInfo, L"获取大玩咖信息失败,请先登录游戏", kWankaInfoTexts,
               wankaInfoCallBack);
}

void ReportWanka() noexcept {
  WankaRequest("QO_REPORT_WANKA", kUserReportWanka, L"上报大玩咖失败,请先登录游戏", kWankaReportTexts,
               wankaReportCallBack);
}
