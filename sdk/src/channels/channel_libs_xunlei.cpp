/*
 * Thin wrappers over the Xunlei launcher library's entries. Each looks its entry up by name in the
 * module it is given and calls it with the caller's texts. The entry's own result is dropped
 * except by XlUserAuthentic, so the bools only tell whether a call was made.
 */
#include "channels/channel_libs_xunlei.h"

#include "channels/channel_lib_loader.h"

HMODULE LoadXLGameLauncherDll() { return LoadChannelLibrary(L"XLGameLauncher.dll"); }

bool XlReport(HMODULE library, const char* gameId, const char* userId, int32_t actionType, const char* params) {
  auto report = ChannelEntry<XL_ReportFn>(library, "XL_Report");
  if (report == nullptr) return false;
  report(gameId, userId, actionType, params);
  return true;
}

// nullopt tells a missing entry apart from any value the entry itself returns.
std::optional<int32_t> XlUserAuthentic(HMODULE library, HWND window, const char* gameId, const char* userId) {
  auto authentic = ChannelEntry<XL_UserAuthenticFn>(library, "XL_UserAuthentic");
  if (authentic == nullptr) return std::nullopt;
  return authentic(window, gameId, userId);
}

bool XlPlayGame(HMODULE library, const char* gameId, const char* serverId, const char* userId) {
  auto play = ChannelEntry<XL_PlayGameFn>(library, "XL_PlayGame");
  if (play == nullptr) return false;
  play(gameId, serverId, userId);
  return true;
}

bool XlHeartbeat(HMODULE library, const char* gameId, const char* userId) {
  auto heartbeat = ChannelEntry<XL_HeartbeatFn>(library, "XL_Heartbeat");
  if (heartbeat == nullptr) return false;
  heartbeat(gameId, userId);
  return true;
}

bool XlOpenPayUrl(HMODULE library, const char* url, const char* userId) {
  auto open = ChannelEntry<XL_OpenPayUrlFn>(library, "XL_OpenPayUrl");
  if (open == nullptr) return false;
  open(url, userId);
  return true;
}
