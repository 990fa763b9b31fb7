/*
 * Wraps two channel client libraries. The launcher library is looked up by bare name on each user
 * check or game open. The pay library is loaded once from a full path in the program folder, and
 * its entries stay in file-level state until Release360PaySdk. The Fill and Prepare functions zero
 * the fixed-size structs the pay library takes, set their size field, and copy texts in only when
 * they fit, logging and refusing otherwise. SDK360PayLink reads the link back out.
 */
#include "channels/channel_libs_360.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <iterator>

#include "base/text_convert.h"
#include "channels/channel_lib_loader.h"
#include "session/debug_log.h"
#include "session/system_helpers.h"

namespace {

// Set only when every pay entry was found; Release360PaySdk frees it and clears the entries.
HMODULE gSdk360Module = nullptr;
SDK360Entries gSdk360Entries;

// Digits only, no sign or blanks, and within 64 bits.
bool ParseDecimalU64(const std::string& text, uint64_t* value) {
  // UINT64_MAX has 20 digits, so longer text cannot fit and is refused before the loop; empty text
  // is refused too.
  if (text.empty() || text.size() > 20) return false;
  uint64_t result = 0;
  for (unsigned char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = c - '0';
    // Checked before multiplying: result*10+digit exceeds UINT64_MAX exactly when result >
    // (UINT64_MAX-digit)/10. Example: 18446744073709551615 passes, while 18446744073709551616 is
    // refused at its last digit, because 1844674407370955161 > 1844674407370955160.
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
  // The field also needs room for the NUL, so a field of N units takes at most N-1 characters; a
  // text of exactly N is refused.
  if (text.size() >= N) {
    WriteLog(std::string("360 SDK: ") + fieldName + " too long (" + std::to_string(text.size()) +
             " characters, at most " + std::to_string(N - 1) + "), not passed on");
    return false;
  }
  // Copies size()+1 units, the NUL included.
  std::memcpy(field, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  return true;
}

}  // namespace

HMODULE Load360Dll() {
  WriteLog("Entering Load360Dll..");
  return LoadChannelLibrary(L"360GameLauncher.dll");
}

int32_t UserAuthentic360(HWND window) {
  HMODULE library = Load360Dll();
  if (library == nullptr) {
    WriteLog("load dll failed...");
    // A missing library and a missing entry both give this same value, so callers cannot tell them
    // apart.
    return kUserAuthentic360Unavailable;
  }
  auto authentic = ChannelEntry<QH_UserAuthenticFn>(library, "QH_UserAuthentic");
  if (authentic == nullptr) return kUserAuthentic360Unavailable;
  // With no window given, the check gets the window FindMainWindow finds.
  if (window == nullptr) {
    WriteLog("enter UserAuthentic GetProcAddress...");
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
  if (auto open = ChannelEntry<QH_Open360GameFn>(library, "QH_Open360Game")) {
    WriteLog("Entering QH_Open360Game ..");
    open();
  }
}

SDK360Entries& Sdk360Entries() { return gSdk360Entries; }

Sdk360LoadResult Load360PaySdk() { return Load360PaySdkFrom(ProgramFolderFile(L"360Lysdk64.dll")); }

Sdk360LoadResult Load360PaySdkFrom(const std::wstring& path) {
  // LOAD_WITH_ALTERED_SEARCH_PATH lets the library's own dependencies resolve from its folder; an
  // empty path gives kNotLoadable without a load attempt.
  HMODULE module = path.empty() ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module == nullptr) return Sdk360LoadResult::kNotLoadable;

  SDK360Entries entries;
  entries.pSDK360_Init = ChannelEntry<SDK360_InitFn>(module, "SDK360_Init");
  entries.pSDK360_UnInit = ChannelEntry<SDK360_UnInitFn>(module, "SDK360_UnInit");
  entries.pSDK360_Pay = ChannelEntry<SDK360_PayFn>(module, "SDK360_Pay");
  // Kept as plain addresses, but still required: any one missing refuses the whole library.
  entries.pSDK360_AsyncPay = GetProcAddress(module, "SDK360_AsyncPay");
  entries.pSDK360_CancelPay = GetProcAddress(module, "SDK360_CancelPay");
  entries.pSDK360_SetProxy = GetProcAddress(module, "SDK360_SetProxy");
  if (!entries.pSDK360_Init || !entries.pSDK360_UnInit || !entries.pSDK360_Pay || !entries.pSDK360_AsyncPay ||
      !entries.pSDK360_CancelPay || !entries.pSDK360_SetProxy) {
    // Freed on a partial load, so the file-level state never holds incomplete entries and keeps
    // whatever it held before.
    FreeLibrary(module);
    return Sdk360LoadResult::kEntryMissing;
  }
  gSdk360Module = module;
  gSdk360Entries = entries;
  return Sdk360LoadResult::kLoaded;
}

void Release360PaySdk() {
  // Entries are cleared before the library is freed, so none is left pointing into an unloaded
  // module.
  gSdk360Entries = SDK360Entries{};
  if (gSdk360Module != nullptr) FreeLibrary(gSdk360Module);
  gSdk360Module = nullptr;
}

bool FillSDK360InitParam(const std::string& appId, const std::string& qid, SDK360InitParam* param) {
  std::memset(param, 0, sizeof *param);
  param->dwSize = sizeof(SDK360InitParam);

  // With a null target, mbstowcs only counts wide characters under the current C locale, returning
  // -1 for an invalid sequence.
  const size_t length = std::mbstowcs(nullptr, appId.c_str(), 0);
  if (length == static_cast<size_t>(-1)) {
    WriteLog("360 SDK: appid is not a valid multibyte text, not passed on");
    return false;
  }
  // A length equal to the field's size is refused, leaving room for the NUL the next mbstowcs
  // writes.
  if (length >= std::size(param->wszAppId)) {
    WriteLog("360 SDK: appid too long (" + std::to_string(length) + " characters, at most 127), not passed on");
    return false;
  }
  std::mbstowcs(param->wszAppId, appId.c_str(), std::size(param->wszAppId));

  // A sign, a blank or a value past 64 bits fails the whole fill.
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
  // Ids are converted from the ANSI code page and the description from UTF-8. && stops at the
  // first text that does not fit, leaving later fields zero.
  return CopyIntoField("order id", base::CodePageToWide(CP_ACP, fields.orderId.c_str()), order->wszOrderId) &&
         CopyIntoField("user id", base::CodePageToWide(CP_ACP, fields.userId.c_str()), order->wszUserId) &&
         CopyIntoField("product id", base::CodePageToWide(CP_ACP, fields.productId.c_str()), order->wszProductId) &&
         CopyIntoField("product description", base::Utf8ToWide(fields.productDescription.c_str()),
                       order->wszProductDesc);
}

bool SDK360OrderIdFits(SDK360OrderId field, const std::string& id) {
  // A zeroed scratch order has the same field sizes, so this check refuses exactly what
  // FillSDK360PayOrder would, with the same log line.
  SDK360PayOrder scratch{};
  switch (field) {
    case SDK360OrderId::kOrder:
      return CopyIntoField("order id", base::CodePageToWide(CP_ACP, id.c_str()), scratch.wszOrderId);
    case SDK360OrderId::kUser:
      return CopyIntoField("user id", base::CodePageToWide(CP_ACP, id.c_str()), scratch.wszUserId);
    case SDK360OrderId::kProduct:
      return CopyIntoField("product id", base::CodePageToWide(CP_ACP, id.c_str()), scratch.wszProductId);
  }
  // Reached only for a value outside the enumerators.
  return false;
}

void PrepareSDK360PayResponse(SDK360PayResponse* response) {
  std::memset(response, 0, sizeof *response);
  response->dwSize = sizeof(SDK360PayResponse);
}

std::wstring SDK360PayLink(const SDK360PayResponse& response) {
  const size_t capacity = std::size(response.wszQrCodeUrl);
  // wcsnlen is bounded by the array size, so a link left without a NUL is cut at the field's end.
  return std::wstring(response.wszQrCodeUrl, wcsnlen(response.wszQrCodeUrl, capacity));
}
