#include "flows/pay_page.h"

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include <windows.h>

#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "channels/channel_lib_loader.h"
#include "channels/channel_libs_360.h"
#include "channels/channel_libs_iqiyi.h"
#include "channels/channel_libs_xunlei.h"
#include "channels/channel_table.h"
#include "flows/pay_order_check.h"
#include "flows/pay_page_text.h"
#include "hall/hall_dialog_command.h"
#include "platform_api/step_report.h"
#include "platform_api/url_encode.h"
#include "popup_library/popup_library.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "text/text_convert.h"

#ifndef QONET_DEFAULT_HALL_PAY_HOST
#error "QONET_DEFAULT_HALL_PAY_HOST must come from the build"
#endif

namespace {

constexpr wchar_t kPayCaption[] = L"支付";
constexpr char kUrlParamsLine[] = "-----------url_params---------url_params";

std::string UriComponent(const std::string& text) {
  std::unique_ptr<char, decltype(&std::free)> encoded(EncodeURIComponent(text.c_str()), &std::free);
  return encoded ? std::string(encoded.get()) : std::string();
}

std::string ModulePath(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  return WStringToUtf8(std::wstring(path, n < MAX_PATH ? n : 0));
}

// ---- channel 1: the hall's embedded pay dialog ------------------------------

std::function<void(const std::wstring&)>& HallCommandOpener() {
  static std::function<void(const std::wstring&)> open;
  return open;
}

void PresentHallPay(const cJSON* params, const cJSON* channelData) {
  CJsonPtr payObject = BuildHallPayObject(params, channelData);
  if (!payObject) return;
  const std::string compact = CJsonText(payObject.get());
  // The log gets the same lines with the player's openkey hidden; the
  // command itself must carry it for the hall.
  if (cJSON_GetObjectItem(payObject.get(), "openkey") != nullptr) {
    cJSON_ReplaceItemInObject(payObject.get(), "openkey", cJSON_CreateString("***"));
  }
  const std::string loggedCompact = CJsonText(payObject.get());
  WriteLog("start pay11:" + loggedCompact);
  const std::string encoded = UriComponent(compact);
  const std::string loggedEncoded = UriComponent(loggedCompact);
  WriteLog("start pay11msg:" + loggedEncoded);

  const std::string host = HallPayHost();
  const std::wstring command = Utf8ToWide(BuildHallPayCommand(host, encoded));
  ReportSdkStep("70");
  WriteLog("ShellExecute:" + BuildHallPayCommand(host, loggedEncoded));
  if (const auto& open = HallCommandOpener()) {
    open(command);
  } else {
    OpenHallDialogCommand(command);
  }
}

// ---- channel 2: the 360 game box ---------------------------------------------

void PresentGame360Pay(const std::string& urlParams) {
  std::string url = urlParams;
  if (Session().sIsMicroClient) {
    url = AppendMicroClientChid(url);
    WriteLog("Game360 微端: 追加 chid=2 -> " + LogPrefix(url));
  }
  WriteLog("start pay11:" + LogPrefix(url));
  HMODULE library = Load360Dll();
  if (library == nullptr) {
    WriteLog("load dll failed...\n");
    return;
  }
  WriteLog("start pay222:" + LogPrefix(url));
  auto openPayUrl = ChannelEntry<QH_OpenPayUrlFn>(library, "QH_OpenPayUrl");
  if (openPayUrl == nullptr) return;
  WriteLog("start pay333:" + LogPrefix(url));
  openPayUrl(url.c_str());
}

// ---- channel 3: Xunlei ------------------------------------------------------

void PresentXunleiPay(const std::string& urlParams) {
  const std::string& userId = Session().sXlUserId;
  WriteLog("-----------XLChannelID---------url_params");
  WriteLog("start pay11:url" + LogPrefix(urlParams));
  WriteLog("start pay11:UserId" + LogPrefix(userId));
  HMODULE library = LoadXLGameLauncherDll();
  if (library == nullptr) {
    WriteLog("PAY---load dll failed...\n");
    return;
  }
  auto openPayUrl = ChannelEntry<XL_OpenPayUrlFn>(library, "XL_OpenPayUrl");
  if (openPayUrl == nullptr) return;
  ReportSdkStep("70");
  openPayUrl(urlParams.c_str(), userId.c_str());
}

// ---- the popup channels and 7 -----------------------------------------------

// Shows url in the popup library's window when the library and its entry are
// there; returns when the popup has closed.
void ShowPayPopup(HMODULE library, const std::string& url, PopupSize size) {
  ShowDuiLibWindowFn show = PopupShowEntry(library);
  if (show == nullptr) return;
  ReportSdkStep("70");
  // The URL comes from the platform's UTF-8 JSON.
  const std::wstring wideUrl = Utf8ToWide(url);
  show(wideUrl.c_str(), kPayCaption, size.width, size.height);
}

// The popup channels differ only in their log lines and size.
void PresentPopupPay(const ChannelRow& row, const std::string& urlParams) {
  HMODULE library = LoadPopupLibrary();
  std::string url = urlParams;
  if (row.payModuleLabel != nullptr) WriteLog(row.payModuleLabel + ModulePath(library));
  if (row.payBanner != nullptr) WriteLog(row.payBanner);
  if (row.microClientChid && Session().sIsMicroClient) {
    url = AppendMicroClientChid(url);
    WriteLog("Game360PLU 微端: 追加 chid=2 -> " + LogPrefix(url));
  }
  WriteLog(row.payUrlLabel + LogPrefix(url));
  ShowPayPopup(library, url, row.popupSize);
}

// ---- channel 7: the 360 pay kit, then its QR-code page in the popup -------

// An id member of the parameters or the data, logged and copied; nothing when
// it is missing.
std::optional<std::string> OrderText(const cJSON* source, const char* name, const char* label) {
  std::optional<std::string> text = PayIdText(cJSON_GetObjectItem(source, name));
  if (!text) {
    WriteLog(std::string("错误：在 JSON 数据中未找到 '") + name + "'。");
    return std::nullopt;
  }
  WriteLog(std::string(label) + *text);
  return text;
}

void PresentGame360RgPay(const cJSON* params, const cJSON* data, const std::string& urlParams) {
  WriteLog("订单生成------------------: ");
  SDK360OrderFields fields;

  const auto orderId = OrderText(data, "order_id", "orderId: ");
  if (!orderId || !SDK360OrderIdFits(SDK360OrderId::kOrder, *orderId)) return;
  fields.orderId = *orderId;
  WriteLog("订单 ID 设置成功。");

  const cJSON* amount = cJSON_GetObjectItem(params, "amount");
  double value = 0;
  if (amount == nullptr) {
    WriteLog("错误：在 JSON 数据中未找到 'amount'。");
    return;
  } else if (cJSON_IsString(amount) && amount->valuestring != nullptr) {
    WriteLog(std::string("amount (string): ") + amount->valuestring);
    value = std::atof(amount->valuestring);
  } else if (cJSON_IsNumber(amount)) {
    WriteLog("amount (number): " + std::to_string(amount->valuedouble));
    value = amount->valuedouble;
  } else {
    WriteLog("错误：'amount' 既不是字符串也不是数字。");
    return;
  }
  const std::optional<int32_t> fen = Sdk360AmountFen(value);
  if (!fen) {
    WriteLog("错误：'amount' 超出范围。");
    return;
  }
  fields.amountFen = *fen;
  WriteLog("金额设置成功，金额（分）： " + std::to_string(*fen));

  fields.createTime = static_cast<int64_t>(std::time(nullptr));
  WriteLog("订单创建时间设置成功。");

  const auto userId = OrderText(params, "user_id", "userId: ");
  if (!userId || !SDK360OrderIdFits(SDK360OrderId::kUser, *userId)) return;
  fields.userId = *userId;
  WriteLog("用户 ID 设置成功。");

  const auto productId = OrderText(params, "product_id", "productId: ");
  if (!productId || !SDK360OrderIdFits(SDK360OrderId::kProduct, *productId)) return;
  fields.productId = *productId;
  WriteLog("商品 ID 设置成功。");

  const cJSON* desc = cJSON_GetObjectItem(params, "product_desc");
  if (cJSON_IsString(desc) && desc->valuestring != nullptr && desc->valuestring[0] != '\0') {
    fields.productDescription = desc->valuestring;
    WriteLog("productDescription: " + fields.productDescription);
  } else {
    WriteLog("警告：'product_desc' 未找到或为空，将使用默认值。");
  }

  auto order = std::make_unique<SDK360PayOrder>();
  if (!FillSDK360PayOrder(fields, order.get())) return;  // a field too long for the record
  WriteLog("商品描述设置成功。");

  const SDK360_PayFn pay = Sdk360Entries().pSDK360_Pay;
  if (pay == nullptr) {
    WriteLog("pSDK360_Pay 未绑定，无法下单。");
    return;
  }
  auto response = std::make_unique<SDK360PayResponse>();
  PrepareSDK360PayResponse(response.get());
  WriteLog("调用 pSDK360_Pay...");
  const uint32_t ticket = pay(order.get(), response.get(), payStatusCallBack);
  WriteLog("pSDK360_Pay 调用完成。dwTicket: " + std::to_string(ticket));
  WriteLog("orderResponse.nErrno: " + std::to_string(response->nErrno));
  if (response->nErrno != 0) {
    WriteLog("订单生成失败，错误码: " + std::to_string(response->nErrno));
    return;
  }
  WriteLog("订单生成成功，订单号(dwTicket): " + std::to_string(ticket));
  const std::string link = WStringToUtf8(SDK360PayLink(*response));
  WriteLog("支付二维码链接: " + link);
  const std::string encodedLink = UrlEncodeAlnum(link);
  WriteLog("支付二维码链接编码后: " + encodedLink);
  const std::string pageUrl = urlParams + encodedLink;
  WriteLog("最终的支付链接: " + pageUrl);

  HMODULE library = LoadPopupLibrary();
  WriteLog(kUrlParamsLine + pageUrl);
  ShowPayPopup(library, pageUrl, ChannelRowFor(Game360RgChannelID).popupSize);
}

}  // namespace

void SetHallCommandOpenerForTest(std::function<void(const std::wstring&)> open) {
  HallCommandOpener() = std::move(open);
}

std::string HallPayHost() {
  static const std::string host = [] {
    std::string value = ReadSetting(L"hall_pay_host");
    return value.empty() ? std::string(QONET_DEFAULT_HALL_PAY_HOST) : value;
  }();
  return host;
}

void PresentIqiyiPay(const cJSON* data, IqiyiLoader& loader) {
  const cJSON* orderItem = cJSON_GetObjectItem(data, "order_id");
  const cJSON* amountItem = cJSON_GetObjectItem(data, "amount");
  const std::optional<std::string> orderId = PayIdText(orderItem);
  const std::optional<std::string> amountText = PayIdText(amountItem);
  WriteLog("iQiyi PC PAY: orderIdItem=" + LogPrefix(orderId.value_or("NULL")) +
           " amountItem=" + LogPrefix(amountText.value_or("NULL")));
  const std::optional<int> fen = IqiyiAmountFen(amountItem);
  if (!orderId || !fen) {
    WriteLog("iQiyi PC PAY: missing order_id or amount");
    payCallBack(200, L"支付失败，参数错误", L"");
    return;
  }
  const std::string yuan = fenToYuan(*fen);
  WriteLog("iQiyi PC PAY: orderId=" + *orderId + " money_yuan=" + yuan);
  if (!loader.LoadIqiyiDll()) {
    WriteLog("iQiyi PC PAY: LoadDll failed");
    payCallBack(200, L"支付失败，加载SDK失败", L"");
    return;
  }
  WriteLog(std::string("iQiyi PC PAY: LoadDll ok, IsLoaded=") + (loader.IsLoaded() ? "1" : "0"));
  WriteLog("iQiyi PC PAY: GetSDK ok, calling Pay...");
  const int32_t result = IqiyiPay(loader.Manager(), yuan, *orderId, *orderId);
  WriteLog("iQiyi PC PAY result: " + std::to_string(result));
  if (result == kIqiyiEntryMissing) {
    // Nothing was opened: the game must not hear of a success.
    payCallBack(200, L"支付失败，加载SDK失败", L"");
    return;
  }
  ReportSdkStep("70");
  payCallBack(0, L"支付成功", L"");
}

void openPayPage(const cJSON* channelData, const cJSON* data) {
  PayPageParams page = ReadPayPageParams(data);
  if (!page.params) {
    WriteLog("openPayPage: " + page.problem + ", no pay page");
    payCallBack(200, kPayOrderFailed, L"");
    return;
  }
  WriteLog("--------------------------------url_params");
  WriteLog(LogPrefix(page.urlParams));

  const ChannelRow& row = ChannelRowFor(Session().sChannelID);
  switch (row.pay) {
    case PayPresentation::kHall:
      PresentHallPay(page.params.get(), channelData);
      return;
    case PayPresentation::kGame360:
      PresentGame360Pay(page.urlParams);
      return;
    case PayPresentation::kXunlei:
      PresentXunleiPay(page.urlParams);
      return;
    case PayPresentation::kLogOnly:
      WriteLog(kUrlParamsLine + LogPrefix(page.urlParams));
      return;
    case PayPresentation::kGame360Rg:
      PresentGame360RgPay(page.params.get(), data, page.urlParams);
      return;
    case PayPresentation::kIqiyi:
      PresentIqiyiPay(data, GetIqiyiLoader());
      return;
    case PayPresentation::kPopup:
      PresentPopupPay(row, page.urlParams);
      return;
    case PayPresentation::kNone:
      return;
  }
}

// The order states the 360 pay kit reports to payStatusCallBack.
constexpr int32_t kOrderPaid = 1;
constexpr int32_t kOrderFailed = 2;
constexpr int32_t kOrderQrCodeExpired = 6;

void payStatusCallBack(int32_t dwTicket, int32_t iOderStatus, int32_t iPayChanel) {
  GuardExport("payStatusCallBack", [&] {
    WriteLog("支付状态回调 - 订单号(dwTicket): " + std::to_string(static_cast<uint32_t>(dwTicket)));
    WriteLog("支付状态(iOderStatus): " + std::to_string(iOderStatus));
    WriteLog("支付渠道(iPayChanel): " + std::to_string(iPayChanel));
    switch (iOderStatus) {
      case kOrderPaid: WriteLog("支付成功"); break;
      case kOrderFailed: WriteLog("支付失败"); break;
      case kOrderQrCodeExpired: WriteLog("二维码失效"); break;
      default: break;
    }
  });
}
