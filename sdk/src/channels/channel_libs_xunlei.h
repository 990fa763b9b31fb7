// The Xunlei launcher library XLGameLauncher.dll (channel 3). Every text is a
// NUL-terminated UTF-8 text as received in the launch text. An entry the
// library lacks is never called.
#pragma once

#include <cstdint>
#include <optional>

#include <windows.h>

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
