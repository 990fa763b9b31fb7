// Two channels of the 360 family and their client libraries. The game box
// (channel 2, 360GameLauncher.dll): the launch's extra information as the
// channel data, the box's real-name check once per process after a login, the
// box's pay page, the box started again at exit. The pay kit (channel 7,
// 360Lysdk64.dll): the kit's init after a good init answer, and an order of
// the kit whose QR-code page the popup shows. The game engine (channel 9) has
// its own file, game_engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <windows.h>

#include "channels/channel_driver.h"

extern const ChannelDriver kGame360Driver;
extern const ChannelDriver kGame360RgDriver;

// Tests only: whether the game box's real-name check has run in this process.
bool& Game360AuthDoneForTest();

// ---- 360GameLauncher.dll ------------------------------------------------------

using QH_UserAuthenticFn = int32_t (*)(HWND window);
using QH_Open360GameFn = int32_t (*)();
using QH_OpenPayUrlFn = int32_t (*)(const char* url);

// The launcher library, taken from the process or loaded; never freed.
HMODULE Load360Dll();

// QH_UserAuthentic(window) (the game's main window when window is NULL); 0 and
// 3 mean the player may not play. 4 when the library or the entry is missing.
inline constexpr int32_t kUserAuthentic360Unavailable = 4;
int32_t UserAuthentic360(HWND window);

// QH_Open360Game() when the library has it.
void Launch360Game();

// ---- 360Lysdk64.dll -----------------------------------------------------------

#pragma pack(push, 1)
struct SDK360InitParam {
  uint32_t dwSize;
  wchar_t wszAppId[128];
  uint64_t u64Qid;
};
#pragma pack(pop)
static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(SDK360InitParam) == 268);
static_assert(offsetof(SDK360InitParam, dwSize) == 0);
static_assert(offsetof(SDK360InitParam, wszAppId) == 4);
static_assert(offsetof(SDK360InitParam, u64Qid) == 260);

// 3380 bytes: the 64-bit time field must not round the size up to 3384.
#pragma pack(push, 4)
struct SDK360PayOrder {
  uint32_t dwSize;
  wchar_t wszOrderId[40];
  int32_t nAmount;         // fen
  int64_t llCreateTime;    // seconds since 1970
  wchar_t wszUserId[40];
  wchar_t wszProductId[40];
  wchar_t wszProductDesc[400];
  uint8_t reserved[3380 - 1056];
};
#pragma pack(pop)
static_assert(sizeof(SDK360PayOrder) == 3380);
static_assert(offsetof(SDK360PayOrder, dwSize) == 0);
static_assert(offsetof(SDK360PayOrder, wszOrderId) == 4);
static_assert(offsetof(SDK360PayOrder, nAmount) == 84);
static_assert(offsetof(SDK360PayOrder, llCreateTime) == 88);
static_assert(offsetof(SDK360PayOrder, wszUserId) == 96);
static_assert(offsetof(SDK360PayOrder, wszProductId) == 176);
static_assert(offsetof(SDK360PayOrder, wszProductDesc) == 256);
static_assert(offsetof(SDK360PayOrder, reserved) == 1056);

struct SDK360PayResponse {
  uint32_t dwSize;
  uint8_t reserved1[4];
  int32_t nErrno;          // 0: order created
  uint8_t reserved2[256];
  wchar_t wszQrCodeUrl[(4380 - 268) / 2];  // NUL-terminated when the kit is well-behaved
};
static_assert(sizeof(SDK360PayResponse) == 4380);
static_assert(offsetof(SDK360PayResponse, dwSize) == 0);
static_assert(offsetof(SDK360PayResponse, nErrno) == 8);
static_assert(offsetof(SDK360PayResponse, wszQrCodeUrl) == 268);

using SDK360PayStatusCallback = void (*)(int32_t dwTicket, int32_t iOderStatus, int32_t iPayChanel);
using SDK360_InitFn = int32_t (*)(SDK360InitParam* param);
using SDK360_UnInitFn = int32_t (*)();
using SDK360_PayFn = uint32_t (*)(SDK360PayOrder* order, SDK360PayResponse* response,
                                  SDK360PayStatusCallback callback);

// The six entries, bound together by Load360PaySdk; all NULL unless the kit is
// loaded with every entry present.
struct SDK360Entries {
  SDK360_InitFn pSDK360_Init = nullptr;
  SDK360_UnInitFn pSDK360_UnInit = nullptr;
  SDK360_PayFn pSDK360_Pay = nullptr;
  FARPROC pSDK360_AsyncPay = nullptr;   // bound but never called
  FARPROC pSDK360_CancelPay = nullptr;
  FARPROC pSDK360_SetProxy = nullptr;
};
SDK360Entries& Sdk360Entries();

enum class Sdk360LoadResult { kLoaded, kNotLoadable, kEntryMissing };

// Loads the kit from the program folder and binds its six entries; with any
// entry missing the kit is freed again and no entry is kept.
Sdk360LoadResult Load360PaySdk();
// The same from the given full path (tests use the fakes' folders).
Sdk360LoadResult Load360PaySdkFrom(const std::wstring& path);
// Frees the kit (after SDK360_Init failed) and clears the six entries.
void Release360PaySdk();

// Fills the init record: appid (C runtime multibyte text) of at most 127
// characters, qid an unsigned 64-bit decimal number. Longer ids, qids that are
// not such a number, and texts that do not convert are refused with a log line.
bool FillSDK360InitParam(const std::string& appId, const std::string& qid, SDK360InitParam* param);

// Fills the order record (zeroed first). Ids are ANSI code page text of at most
// 39 characters, the description UTF-8 of at most 399; longer ones are refused
// with a log line.
struct SDK360OrderFields {
  std::string orderId;
  int32_t amountFen = 0;
  int64_t createTime = 0;
  std::string userId;
  std::string productId;
  std::string productDescription;
};
bool FillSDK360PayOrder(const SDK360OrderFields& fields, SDK360PayOrder* order);

// Whether one id fits its field of the order record, checked as
// FillSDK360PayOrder checks it (and its refusal logged alike), so a value is
// reported as set only once it has passed.
enum class SDK360OrderId { kOrder, kUser, kProduct };
bool SDK360OrderIdFits(SDK360OrderId field, const std::string& id);

// Given to the pay kit, which calls it on a thread of its own with the status
// of an order; it only writes log lines.
void payStatusCallBack(int32_t dwTicket, int32_t iOderStatus, int32_t iPayChanel);

// A cleared answer record of the right size.
void PrepareSDK360PayResponse(SDK360PayResponse* response);

// The QR-code pay link, read no further than the record's end.
std::wstring SDK360PayLink(const SDK360PayResponse& response);
