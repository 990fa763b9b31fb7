// Telling the platform's desktop client that the game has ended.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

// The notice record sent by WM_COPYDATA (dwData 1): 528 bytes, no gaps.
struct GameNotifyData {
  int32_t gameId;
  wchar_t text[260];
  int32_t flag;
};
static_assert(sizeof(wchar_t) == 2);
static_assert(sizeof(GameNotifyData) == 528);
static_assert(offsetof(GameNotifyData, text) == 4);
static_assert(offsetof(GameNotifyData, flag) == 524);

constexpr ULONG_PTR kGameNotifyCopyDataId = 1;

// The record of the exit notice: `gameId`, text "1", flag 1.
GameNotifyData MakeGameExitNotify(int gameId);

// Sends the record to `window` (sender 0); true when the call left the
// thread's last error at 0.
bool SendGameNotify(HWND window, const GameNotifyData& record);

// The desktop client's window: titled "Tarno Center" in any letter case (as a
// lookup by title finds it) and owned by a running "TarnoCenter.exe"
// process; null when there is none.
HWND FindPlatformClientWindow();

enum GameExitResult { kNotGameExit = 0, kGameExitDelivered = 1, kGameExitUndelivered = 2 };

// For an exit command: tells the platform window named in the settings file,
// else the desktop client's window. 0 for any other text.
int IsGameExit(const std::wstring& cmdJson) noexcept;
