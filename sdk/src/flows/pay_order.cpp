// QO_PAY: checks the game's order, has the platform make it and hands the
// answer to the pay page presenter.
#include "flows/pay_order.h"

#include <memory>
#include <string>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_table.h"
#include "flows/pay_order_check.h"
#include "flows/pay_order_request.h"
#include "flows/pay_page.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/endpoints.h"
#include "platform_api/step_report.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "text/query_json.h"
#include "base/text_convert.h"
#include "text/ensure_utf8.h"

namespace {

// Where a call got to: an exception answers the game only when no answer was
// given yet and the presenter (which answers for itself) has not started.
class PayProgress {
 public:
  // cause kNone: named after the order's exchange with the platform.
  void Fail(int32_t code, const std::wstring& msg, AnswerCause cause = AnswerCause::kNone) {
    answered_ = true;
    if (cause != AnswerCause::kNone) NoteAnswerCause(cause);
    payCallBack(code, msg, L"");
  }
  void StartPresenting() { presenting_ = true; }
  bool MayAnswerFailure() const { return !answered_ && !presenting_; }

 private:
  bool answered_ = false;
  bool presenting_ = false;
};

std::string CommonRequestText() {
  std::unique_ptr<char[]> common(GetCommonParams());
  return common ? std::string(common.get()) : std::string();
}

void PlaceOrder(const char* orderText, PayProgress& progress) {
  const std::string text = EnsureUtf8(orderText != nullptr ? orderText : "");
  WriteLog("QO_PAY-----" + LogPrefix(text));
  constexpr AnswerCause kInvalid = AnswerCause::kInvalidArgument;
  if (text.empty()) return progress.Fail(200, kPayEmptyOrder, kInvalid);
  if (!IsJsonObjectText(text)) return progress.Fail(200, kPayNotAnObject, kInvalid);
  SdkSession& session = Session();
  if (!session.sIsLogined) return progress.Fail(200, kPayNotLoggedIn, AnswerCause::kNotLoggedIn);

  WriteLog("QO_PAY-----11");
  CJsonPtr order(cJSON_Parse(text.c_str()));
  if (!order) return progress.Fail(200, kPayNotJson, kInvalid);

  WriteLog("QO_PAY-----12");
  const std::wstring problem = checkPayParams(order.get());
  if (!problem.empty()) return progress.Fail(200, kPayCheckFailedPrefix + problem, kInvalid);

  WriteLog("QO_PAY-----13");
  const std::string common = CommonRequestText();
  if (!ApplyPayUserRule(order.get(), session.sUserId)) {
    return progress.Fail(200, kPayNoUserId, AnswerCause::kNotLoggedIn);
  }

  ReportSdkStep("50");
  CJsonPtr request = BuildMakeOrderRequest(common, order.get(), ChannelRowFor(session.sChannelID).hallOrderExt);
  if (!request) return progress.Fail(200, kPayOrderFailed, AnswerCause::kInternalError);

  const PlatformAnswer made = ReadPlatformAnswer(ApiClient(kPayMakeOrder.ct, kPayMakeOrder.ac, request.get()));
  switch (ClassifyMakeOrderAnswer(made)) {
    case MakeOrderOutcome::kUnreadable:
      return progress.Fail(200, kPayOrderFailed);
    case MakeOrderOutcome::kRefused:
      return progress.Fail(made.code, base::Utf8ToWide(made.msg));
    case MakeOrderOutcome::kMade:
      break;
  }
  WriteLog("--------------------------------");
  WriteLog(LogPrefix(JsonToQuery(made.data)));
  ReportSdkStep("60");
  CJsonPtr channelData(QueryToJson(session.sChannelData));
  progress.StartPresenting();
  openPayPage(channelData.get(), made.data);
}

}  // namespace

// Answers only a refused or failed order (and the payment, where the channel's
// pay step answers it); a made order goes to the channel's pay page.
void PlacePayOrder(const char* order) noexcept {
  PayProgress progress;
  GuardExport(
      "QO_PAY", [&] { PlaceOrder(order, progress); },
      [&] {
        if (progress.MayAnswerFailure()) progress.Fail(200, kPayOrderFailed, AnswerCause::kInternalError);
      });
}
