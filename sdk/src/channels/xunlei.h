// The Xunlei channel (3): its driver and its client library
// XLGameLauncher.dll. The driver makes the channel data from the launch
// tokens, reports the start to the client and has it authenticate the player,
// keeps the VIP level of the "xlData" token, beats the client's heartbeat
// after a login, opens the client's pay page and reports roles to it. Every
// text given to the library is NUL-terminated UTF-8 as received; an entry the
// library lacks is never called.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <windows.h>

#include "channels/channel_driver.h"

extern const ChannelDriver kXunleiDriver;

using XL_ReportFn = int32_t (*)(const char* gameId, const char* userId, int32_t actionType, const char* params);
using XL_UserAuthenticFn = int32_t (*)(HWND window, const char* gameId, const char* userId);
using XL_PlayGameFn = int32_t (*)(const char* gameId, const char* serverId, const char* userId);
using XL_HeartbeatFn = int32_t (*)(const char* gameId, const char* userId);
using XL_OpenPayUrlFn = int32_t (*)(const char* url, const char* userId);

// The library, taken from the process or loaded; never freed. NULL when absent.
HMODULE LoadXLGameLauncherDll();

// Each returns false (or nullopt) without a call when the library is NULL or
// lacks the entry. params may be NULL.
bool XlReport(HMODULE library, const char* gameId, const char* userId, int32_t actionType, const char* params);
std::optional<int32_t> XlUserAuthentic(HMODULE library, HWND window, const char* gameId, const char* userId);
bool XlPlayGame(HMODULE library, const char* gameId, const char* serverId, const char* userId);
bool XlHeartbeat(HMODULE library, const char* gameId, const char* userId);
bool XlOpenPayUrl(HMODULE library, const char* url, const char* userId);

// The player's and the game's id the driver keeps from the launch tokens (and
// again at each heartbeat) for the client's calls. Tests set them here.
struct XunleiIds {
  std::string userId;
  std::string gameId;
};
XunleiIds& XunleiIdsForTest();
