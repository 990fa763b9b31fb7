/*
 * Drives two 360 channels through their client libraries. The game box driver takes its channel
 * data from the launch's extra information and runs the box's real-name check once after login,
 * opening the box and asking the game to quit when play is refused. It opens pay pages through
 * QH_OpenPayUrl and opens the box again at release. The pay kit driver loads 360Lysdk64.dll after
 * a good init answer, publishes its six entries in gSdk360Entries and calls SDK360_Init. Its pay
 * builds an order record from the page's JSON, calls SDK360_Pay and shows the returned QR-code
 * link in a popup.
 */
#include "channels/game360.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>

#include "answers/answer_cause.h"
#include "base/unique_any.h"
#include "channels/channel_lib_loader.h"
#include "channels/game360_text.h"
#include "channels/pay_page_text.h"
#include "platform_api/url_encode.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "session/system_helpers.h"
#include "text/launch_text.h"
#include "base/text_convert.h"

namespace {

// The pay kit while it is bound. Freed when its init fails, never during
// unload: the loader lock is held then, and the kit stays as it always has.
struct Sdk360Kit {
  base::unique_hmodule module;
  // release() gives the handle up without freeing it, so the process-exit destructor leaves the
  // kit loaded. Freeing happens through reset() in Release360PaySdk, or when a load with a missing
  // entry drops its local handle.
  ~Sdk360Kit() { static_cast<void>(module.release()); }
};
Sdk360Kit gSdk360Kit;
// Load360PaySdkFrom assigns this as a whole only after all six entries are bound, and
// Release360PaySdk clears it to all-null. A non-null pSDK360_Pay therefore means the kit is
// loaded.
SDK360Entries gSdk360Entries;

// The game box's real-name check runs once per process.
bool gAuthDone = false;

// Digits only, no sign or blanks, and within 64 bits.
bool ParseDecimalU64(const std::string& text, uint64_t* value) {
  // UINT64_MAX (18446744073709551615) has twenty digits, so longer text cannot fit. Padding with
  // leading zeros past twenty digits is refused too.
  if (text.empty() || text.size() > 20) return false;
  uint64_t result = 0;
  for (unsigned char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = c - '0';
    // The check comes before multiplying, because result*10+digit fits only when result <=
    // (UINT64_MAX-digit)/10. For example, result 1844674407370955161 with digit 6 is refused,
    // since (UINT64_MAX-6)/10 is 1844674407370955160. With digit 5 the bound equals result, so it
    // passes and gives UINT64_MAX.
    if (result > (UINT64_MAX - digit) / 10) return false;
    result = result * 10 + digit;
  }
  *value = result;
  return true;
}

// Copies a UTF-16 text and its NUL into a field of `capacity` units, or
// refuses it when it does not fit.
template <size_t N>
bool CopyIntoField(const char* fieldName, const std::wstring& text, wchar_t (&field)[N]) {
  // The NUL needs one unit, so a field of N=40 takes at most 39 characters. A 40-character id is
  // refused and the field is left as its caller zeroed it.
  if (text.size() >= N) {
    WriteLog(std::string("360 SDK: ") + fieldName + " too long (" + std::to_string(text.size()) +
             " characters, at most " + std::to_string(N - 1) + "), not passed on");
    return false;
  }
  // Copies size()+1 units so that the terminating NUL of c_str() comes along.
  std::memcpy(field, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return true;
}

}  // namespace

HMODULE Load360Dll() {
  WriteLog("Entering Load360Dll..");
  // The current directory is left out of the search. Each caller here (auth, relaunch, pay page)
  // loads by name again, and none of them frees the result.
  return base::LoadLibraryNoCurrentDirectory(L"360GameLauncher.dll");
}

int32_t UserAuthentic360(HWND window) {
  HMODULE library = Load360Dll();
  if (library == nullptr) {
    WriteLog("load dll failed...");
    // Returns 4 for a missing library or entry. AuthenticateOnce blocks play only on 0 and 3, so
    // the game goes on.
    return kUserAuthentic360Unavailable;
  }
  auto authentic = base::ModuleEntry<QH_UserAuthenticFn>(library, "QH_UserAuthentic");
  if (authentic == nullptr) return kUserAuthentic360Unavailable;
  if (window == nullptr) {
    WriteLog("enter UserAuthentic GetProcAddress...");
    // A null window is replaced by the game's main window, looked up only once the entry is known
    // to exist.
    window = FindMainWindow();
  }
  WriteLog("QH_UserAuthentic...\n");
  const int32_t result = authentic(window);
  WriteLog("QH_UserAuthentic, res:" + std::to_string(result));
  return result;
}

void Launch360Game() {
  WriteLog("Entering Launch360Game..");
  HMODULE library = Load360Dll();
  if (library == nullptr) {
    WriteLog("load dll failed...");
    return;
  }
  if (auto open = base::ModuleEntry<QH_Open360GameFn>(library, "QH_Open360Game")) {
    WriteLog("Entering QH_Open360Game ..");
    open();
  }
}

SDK360Entries& Sdk360Entries() { return gSdk360Entries; }

Sdk360LoadResult Load360PaySdk() { return Load360PaySdkFrom(ProgramFolderFile(L"360Lysdk64.dll")); }

Sdk360LoadResult Load360PaySdkFrom(const std::wstring& path) {
  // An empty path (the program's is unknown) loads nothing.
  base::unique_hmodule module(base::LoadLibraryNoCurrentDirectory(path.c_str()));
  // An empty or unloadable path returns before any entry lookup, and gSdk360Entries keeps whatever
  // it held.
  if (!module) return Sdk360LoadResult::kNotLoadable;

  SDK360Entries entries;
  entries.pSDK360_Init = base::ModuleEntry<SDK360_InitFn>(module.get(), "SDK360_Init");
  entries.pSDK360_UnInit = base::ModuleEntry<SDK360_UnInitFn>(module.get(), "SDK360_UnInit");
  entries.pSDK360_Pay = base::ModuleEntry<SDK360_PayFn>(module.get(), "SDK360_Pay");
  entries.pSDK360_AsyncPay = GetProcAddress(module.get(), "SDK360_AsyncPay");
  entries.pSDK360_CancelPay = GetProcAddress(module.get(), "SDK360_CancelPay");
  entries.pSDK360_SetProxy = GetProcAddress(module.get(), "SDK360_SetProxy");
  // Returning here drops the local handle, which frees the kit again. gSdk360Entries is untouched,
  // so a partial binding is never published.
  if (!entries.pSDK360_Init || !entries.pSDK360_UnInit || !entries.pSDK360_Pay || !entries.pSDK360_AsyncPay ||
      !entries.pSDK360_CancelPay || !entries.pSDK360_SetProxy) {
    return Sdk360LoadResult::kEntryMissing;
  }
  // The handle moves into the global holder before the entries are published, and both stay until
  // Release360PaySdk.
  gSdk360Kit.module = std::move(module);
  gSdk360Entries = entries;
  return Sdk360LoadResult::kLoaded;
}

void Release360PaySdk() {
  // Entries are cleared first, so by the time the module is freed no stored pointer into it
  // remains.
  gSdk360Entries = SDK360Entries{};
  gSdk360Kit.module.reset();
}

bool FillSDK360InitParam(const std::string& appId, const std::string& qid, SDK360InitParam* param) {
  // Zeroed first, so a refused param still carries dwSize and no leftover text.
  std::memset(param, 0, sizeof *param);
  param->dwSize = sizeof(SDK360InitParam);

  // With a null target, mbstowcs only counts wide characters in the C runtime's current locale. A
  // result of -1 marks an invalid multibyte sequence.
  const size_t length = std::mbstowcs(nullptr, appId.c_str(), 0);
  if (length == static_cast<size_t>(-1)) {
    WriteLog("360 SDK: appid is not a valid multibyte text, not passed on");
    return false;
  }
  // wszAppId holds 128 units, so 127 characters plus the NUL is the most. A 128-character appid is
  // refused.
  if (length >= std::size(param->wszAppId)) {
    WriteLog("360 SDK: appid too long (" + std::to_string(length) + " characters, at most 127), not passed on");
    return false;
  }
  // The length check above ensures the converted text and its NUL fit in the 128 units.
  std::mbstowcs(param->wszAppId, appId.c_str(), std::size(param->wszAppId));

  // On refusal u64Qid stays 0 from the memset, and Start360PaySdk then releases the kit.
  if (!ParseDecimalU64(qid, &param->u64Qid)) {
    WriteLog("360 SDK: qid is not an unsigned 64-bit decimal number, not passed on");
    return false;
  }
  return true;
}

bool FillSDK360PayOrder(const SDK360OrderFields& fields, SDK360PayOrder* order) {
  std::memset(order, 0, sizeof *order);
  order->dwSize = sizeof(SDK360PayOrder);
  order->nAmount = fields.amountFen;
  order->llCreateTime = fields.createTime;
  // Ids convert from the ANSI code page and the description from UTF-8. && stops at the first
  // field that does not fit and logs only that one; fields copied before it stay filled.
  return CopyIntoField("order id", base::CodePageToWide(CP_ACP, fields.orderId.c_str()), order->wszOrderId) &&
         CopyIntoField("user id", base::CodePageToWide(CP_ACP, fields.userId.c_str()), order->wszUserId) &&
         CopyIntoField("product id", base::CodePageToWide(CP_ACP, fields.productId.c_str()), order->wszProductId) &&
         CopyIntoField("product description", base::Utf8ToWide(fields.productDescription.c_str()),
                       order->wszProductDesc);
}

bool SDK360OrderIdFits(SDK360OrderId field, const std::string& id) {
  // A zeroed scratch record gives CopyIntoField the same sizes and log lines as the real fill.
  // This lets PresentGame360RgPay refuse an id before logging it as set.
  SDK360PayOrder scratch{};
  switch (field) {
    case SDK360OrderId::kOrder: return CopyIntoField("order id", base::CodePageToWide(CP_ACP, id.c_str()), scratch.wszOrderId);
    case SDK360OrderId::kUser: return CopyIntoField("user id", base::CodePageToWide(CP_ACP, id.c_str()), scratch.wszUserId);
    case SDK360OrderId::kProduct: return CopyIntoField("product id", base::CodePageToWide(CP_ACP, id.c_str()), scratch.wszProductId);
  }
  // Reached only for a value outside the three enumerators.
  return false;
}

void PrepareSDK360PayResponse(SDK360PayResponse* response) {
  std::memset(response, 0, sizeof *response);
  response->dwSize = sizeof(SDK360PayResponse);
}

std::wstring SDK360PayLink(const SDK360PayResponse& response) {
  const size_t capacity = std::size(response.wszQrCodeUrl);
  // wcsnlen stops at the array's end when the kit left no NUL, so at most 2056 units are read.
  return std::wstring(response.wszQrCodeUrl, wcsnlen(response.wszQrCodeUrl, capacity));
}

// ---- the drivers ---------------------------------------------------------------

namespace {

constexpr char kUrlParamsLine[] = "-----------url_params---------url_params";
constexpr wchar_t kInitNotLoadable[] = L"初始化失败，无法加载 SDK DLL";
constexpr wchar_t kInitEntryMissing[] = L"初始化失败，无法获取函数地址";

bool StartGame360(const std::string& launchText, const GameLine& /*game*/) {
  // parseExtraInfo's result becomes the channel data as is, and start returns true whatever the
  // launch text holds.
  Session().sChannelData = parseExtraInfo(launchText);
  return true;
}

// The box's real-name check, once per process: 0 and 3 mean the player may
// not play, so the box is opened again and the game asked to quit.
void AuthenticateOnce(const GameLine& game) {
  // gAuthDone is set on every path past this line, including the refused one, so a later login
  // skips the check. ResetGame360 clears it.
  if (gAuthDone) return;
  const int32_t result = UserAuthentic360(FindMainWindow());
  // Any other result, including 4 for a missing library or entry, lets the game continue.
  if (result == 0 || result == 3) {
    Launch360Game();
    WriteLog("QH360SDKFunction, ExitProcess renzheng 0");
    NoteAnswerCause(AnswerCause::kChannelFailed);
    // The box is opened before the game is asked to quit, and the cause is noted first so the
    // answer can report it.
    game.askToQuit();
  }
  gAuthDone = true;
}

void PresentGame360Pay(const PayPage& page) {
  std::string url = page.urlParams;
  // Micro-client sessions have chid appended by AppendMicroClientChid before the URL reaches the
  // box.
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
  // A missing library or entry ends the pay with only a log line; nothing is answered to the game
  // from here.
  auto openPayUrl = base::ModuleEntry<QH_OpenPayUrlFn>(library, "QH_OpenPayUrl");
  if (openPayUrl == nullptr) return;
  WriteLog("start pay333:" + LogPrefix(url));
  openPayUrl(url.c_str());
}
// PayIdText decides which member types count as an id. A null result is logged with the member's
// name and stops the order.
std::optional<std::string> OrderText(const cJSON* source, const char* name, const char* label) {
  std::optional<std::string> text = PayIdText(cJSON_GetObjectItem(source, name));
  if (!text) {
    WriteLog(std::string("错误：在 JSON 数据中未找到 '") + name + "'。");
    return std::nullopt;
  }
  WriteLog(std::string(label) + *text);
  return text;
}
void PresentGame360RgPay(const PayPage& page) {
  const cJSON* params = page.params;
  const cJSON* data = page.data;
  WriteLog("订单生成------------------: ");
  SDK360OrderFields fields;

  const auto orderId = OrderText(data, "order_id", "orderId: ");
  // The id is checked against its 40-unit field before the success line. A too-long id therefore
  // stops the order here, not inside FillSDK360PayOrder.
  if (!orderId || !SDK360OrderIdFits(SDK360OrderId::kOrder, *orderId)) return;
  fields.orderId = *orderId;
  WriteLog("订单 ID 设置成功。");

  // amount, user_id, product_id and product_desc come from params, while order_id comes from data.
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
  // An empty result means the amount is out of range, and the order stops before any record is
  // filled.
  const std::optional<int32_t> fen = Sdk360AmountFen(value);
  if (!fen) {
    WriteLog("错误：'amount' 超出范围。");
    return;
  }
  fields.amountFen = *fen;
  WriteLog("金额设置成功，金额（分）： " + std::to_string(*fen));

  // Seconds since 1970, taken when the order is built and not when it is paid.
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

  // A missing or empty description is not an error. productDescription stays empty, leaving the
  // record's field zeroed.
  const cJSON* desc = cJSON_GetObjectItem(params, "product_desc");
  if (cJSON_IsString(desc) && desc->valuestring != nullptr && desc->valuestring[0] != '\0') {
    fields.productDescription = desc->valuestring;
    WriteLog("productDescription: " + fields.productDescription);
  } else {
    WriteLog("警告：'product_desc' 未找到或为空，将使用默认值。");
  }

  // The 3380-byte order and the 4380-byte response are allocated on the heap.
  auto order = std::make_unique<SDK360PayOrder>();
  if (!FillSDK360PayOrder(fields, order.get())) return;  // a field too long for the record
  WriteLog("商品描述设置成功。");

  // A null pSDK360_Pay means no kit is bound, for example after a failed load, a refused init
  // param or a failed SDK360_Init.
  const SDK360_PayFn pay = Sdk360Entries().pSDK360_Pay;
  if (pay == nullptr) {
    WriteLog("pSDK360_Pay 未绑定，无法下单。");
    return;
  }
  auto response = std::make_unique<SDK360PayResponse>();
  PrepareSDK360PayResponse(response.get());
  WriteLog("调用 pSDK360_Pay...");
  // The ticket is only logged here; the order's later status arrives through payStatusCallBack.
  const uint32_t ticket = pay(order.get(), response.get(), payStatusCallBack);
  WriteLog("pSDK360_Pay 调用完成。dwTicket: " + std::to_string(ticket));
  WriteLog("orderResponse.nErrno: " + std::to_string(response->nErrno));
  // Any non-zero nErrno ends the pay with no popup.
  if (response->nErrno != 0) {
    WriteLog("订单生成失败，错误码: " + std::to_string(response->nErrno));
    return;
  }
  WriteLog("订单生成成功，订单号(dwTicket): " + std::to_string(ticket));
  const std::string link = base::WideToUtf8(SDK360PayLink(*response));
  WriteLog("支付二维码链接: " + link);
  // The encoded link is appended directly after page.urlParams, with no separator added here.
  const std::string encodedLink = UrlEncodeAlnum(link);
  WriteLog("支付二维码链接编码后: " + encodedLink);
  const std::string pageUrl = page.urlParams + encodedLink;
  WriteLog("最终的支付链接: " + pageUrl);

  // The marker text and the final link are written as one log line before the popup opens.
  WriteLog(kUrlParamsLine + pageUrl);
  page.showPopup(pageUrl);
}

// The kit and its init, after a good init answer.
bool Start360PaySdk(const cJSON* answerData, const GameLine& game) {
  // Both load failures answer the game with 200 and a message text. The init failures below call
  // game.failed() instead.
  switch (Load360PaySdk()) {
    case Sdk360LoadResult::kNotLoadable:
      WriteLog("LoadLibrary failed");
      NoteAnswerCause(AnswerCause::kChannelDllMissing);
      game.answer(200, kInitNotLoadable, L"");
      return false;
    case Sdk360LoadResult::kEntryMissing:
      WriteLog("GetProcAddress failed");
      NoteAnswerCause(AnswerCause::kChannelEntryMissing);
      game.answer(200, kInitEntryMissing, L"");
      return false;
    case Sdk360LoadResult::kLoaded:
      break;
  }

  // Without a usable application id and user id the kit cannot start: the
  // game gets the plain failure rather than no answer at all.
  const auto values = ReadSdk360InitValues(answerData);
  SDK360InitParam param{};
  if (!values) WriteLog("360 SDK: the init answer has no text appid and qid under channel_init_params");
  // With no values, or values FillSDK360InitParam refuses, the kit is freed and its entries
  // cleared, so a later pay finds pSDK360_Pay null.
  if (!values || !FillSDK360InitParam(values->appId, values->qid, &param)) {
    Release360PaySdk();
    NoteAnswerCause(AnswerCause::kAnswerUnreadable);
    game.failed();
    return false;
  }
  WriteLog("dwSize: " + std::to_string(param.dwSize));
  WriteLog("wszAppId: " + values->appId);
  WriteLog("u64Qid: " + std::to_string(param.u64Qid));

  // Non-null here, since kLoaded means all six entries were bound.
  const int32_t result = Sdk360Entries().pSDK360_Init(&param);
  WriteLog("pSDK360_Init result: " + std::to_string(result));
  // Only 0 counts as success. Any other result releases the kit as a refused param does, but notes
  // kChannelFailed instead.
  if (result == 0) return true;
  Release360PaySdk();
  NoteAnswerCause(AnswerCause::kChannelFailed);
  game.failed();
  return false;
}

// Clears the once-per-process flag so AuthenticateOnce can run again.
void ResetGame360() { gAuthDone = false; }

// The order states the kit reports to payStatusCallBack.
constexpr int32_t kOrderPaid = 1;
// Statuses 1, 2 and 6 get a line of their own; any other status appears only as its number.
constexpr int32_t kOrderFailed = 2;
constexpr int32_t kOrderQrCodeExpired = 6;

// noexcept with a catch-all, so a failing log write in the callback's handlers cannot throw onto
// the kit's thread.
void LogCaught(const char* what) noexcept {
  try {
    WriteLog(std::string("payStatusCallBack: exception caught: ") + what);
  } catch (...) {
    // Not even the log line could be written; nothing more can be done.
  }
}

}  // namespace

// The game box driver: release reopens the box through Launch360Game, and resetForTest clears
// gAuthDone.
const ChannelDriver kGame360Driver{
    .start = StartGame360,
    .afterLogin = AuthenticateOnce,
    .pay = PresentGame360Pay,
    .release = Launch360Game,
    .resetForTest = ResetGame360,
};

// The pay kit driver has no start entry, so it builds no channel data; it sets only
// afterInitAnswer and pay.
const ChannelDriver kGame360RgDriver{
    .afterInitAnswer = Start360PaySdk,
    .pay = PresentGame360RgPay,
};

// Returned by reference so tests can set or clear the flag directly.
bool& Game360AuthDoneForTest() { return gAuthDone; }

// The kit's own thread: no exception may leave.
void payStatusCallBack(int32_t dwTicket, int32_t iOderStatus, int32_t iPayChanel) {
  // The ticket is shown unsigned, matching the uint32_t that SDK360_Pay returns.
  try {
    WriteLog("支付状态回调 - 订单号(dwTicket): " + std::to_string(static_cast<uint32_t>(dwTicket)));
    WriteLog("支付状态(iOderStatus): " + std::to_string(iOderStatus));
    WriteLog("支付渠道(iPayChanel): " + std::to_string(iPayChanel));
    switch (iOderStatus) {
      case kOrderPaid: WriteLog("支付成功"); break;
      case kOrderFailed: WriteLog("支付失败"); break;
      case kOrderQrCodeExpired: WriteLog("二维码失效"); break;
      default: break;
    }
  } catch (const std::exception& error) {
    LogCaught(error.what());
  } catch (...) {
    LogCaught("unknown exception");
  }
}
