#include "flows/pay_page.h"

#include <string>

#include <windows.h>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_lib_loader.h"
#include "channels/channel_table.h"
#include "channels/pay_page_text.h"
#include "flows/pay_order_check.h"
#include "platform_api/step_report.h"
#include "popup_library/popup_library.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "base/module_path.h"
#include "base/text_convert.h"

namespace {

constexpr wchar_t kPayCaption[] = L"支付";

// Shows url in the popup library's window when the library and its entry are
// there; returns when the popup has closed.
void ShowPayPopup(HMODULE library, const std::string& url, PopupSize size) {
  ShowDuiLibWindowFn show = PopupShowEntry(library);
  if (show == nullptr) return;
  ReportSdkStep("70");
  // The URL comes from the platform's UTF-8 JSON.
  const std::wstring wideUrl = base::Utf8ToWide(url);
  show(wideUrl.c_str(), kPayCaption, size.width, size.height);
}

// The popup channels differ only in their log lines and size; a row without
// a popup gets its pay line alone, if it has one.
void PresentPopupPay(const ChannelRow& row, const std::string& urlParams) {
  if (row.popupSize.width == 0) {
    if (row.payUrlLabel != nullptr) WriteLog(row.payUrlLabel + LogPrefix(urlParams));
    return;
  }
  HMODULE library = LoadPopupLibrary();
  std::string url = urlParams;
  if (row.payModuleLabel != nullptr) WriteLog(row.payModuleLabel + base::WideToUtf8(base::ModulePath(library)));
  if (row.payBanner != nullptr) WriteLog(row.payBanner);
  if (row.microClientChid && Session().sIsMicroClient) {
    url = AppendMicroClientChid(url);
    WriteLog("Game360PLU 微端: 追加 chid=2 -> " + LogPrefix(url));
  }
  WriteLog(row.payUrlLabel + LogPrefix(url));
  ShowPayPopup(library, url, row.popupSize);
}

}  // namespace

GameLine PayGameLine() {
  GameLine game;
  game.answer = [](int32_t code, const std::wstring& msg, const std::wstring& /*channel*/) {
    payCallBack(code, msg, L"");
  };
  return game;
}

void openPayPage(const cJSON* channelData, const cJSON* data) {
  PayPageParams page = ReadPayPageParams(data);
  if (!page.params) {
    WriteLog("openPayPage: " + page.problem + ", no pay page");
    NoteAnswerCause(AnswerCause::kAnswerUnreadable);
    payCallBack(200, kPayOrderFailed, L"");
    return;
  }
  WriteLog("--------------------------------url_params");
  WriteLog(LogPrefix(page.urlParams));

  const ChannelRow& row = ChannelRowFor(Session().sChannelID);
  const ChannelDriver& driver = DriverOf(row);
  if (driver.pay == nullptr) return PresentPopupPay(row, page.urlParams);
  PayPage pay;
  pay.params = page.params.get();
  pay.data = data;
  pay.channelData = channelData;
  pay.urlParams = page.urlParams;
  pay.showPopup = [size = row.popupSize](const std::string& url) { ShowPayPopup(LoadPopupLibrary(), url, size); };
  pay.game = PayGameLine();
  driver.pay(pay);
}
