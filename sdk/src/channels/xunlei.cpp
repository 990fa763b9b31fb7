/*
 * Implements the Xunlei channel driver and thin wrappers over the entries of XLGameLauncher.dll.
 * The driver keeps the user and game ids in gIds, which Start fills from the launch tokens and
 * each heartbeat refreshes, and the VIP level in gVipLevel. Pay and ReportRole read gIds, so they
 * pass real ids only after Start or a heartbeat. Each wrapper looks its entry up again on every
 * call and returns false or nullopt when the entry is absent.
 */
#include "channels/xunlei.h"

#include "answers/answer_cause.h"
#include "channels/channel_lib_loader.h"
#include "channels/role_values.h"
#include "platform_api/step_report.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "session/system_helpers.h"
#include "text/jwt.h"
#include "text/launch_text.h"
#include "text/param_map.h"

namespace {

// Ten seconds between heartbeats; this is the interval given to the driver's login check.
constexpr unsigned kHeartbeatIntervalMs = 10000;

// Shared by Start, Heartbeat, Pay and ReportRole; Reset empties it.
XunleiIds gIds;
std::string gVipLevel;

// The channel data from the launch tokens; the start and the entry reports
// (3, 4) to the client, whose authentication may ask the game to quit.
bool Start(const std::string& launchText, const GameLine& game) {
  SdkSession& session = Session();
  session.sChannelData = ParseLaunchTokens(launchText);
  ParamMap params(session.sChannelData);
  gIds.userId = params.get("userId");
  gIds.gameId = params.get("gameId");

  HMODULE library = LoadXLGameLauncherDll();
  // Without the client library the start still succeeds, and neither the reports nor the
  // authentication happen.
  if (library == nullptr) return true;
  WriteLog("XL_Report----3----:" + LogPrefix(gIds.gameId));
  WriteLog("XL_Report----4----:" + LogPrefix(gIds.userId));
  // Reports 3 and 4 go out before authentication, with no params text.
  XlReport(library, gIds.gameId.c_str(), gIds.userId.c_str(), 3, nullptr);
  XlReport(library, gIds.gameId.c_str(), gIds.userId.c_str(), 4, nullptr);
  const auto result = XlUserAuthentic(library, FindMainWindow(), gIds.gameId.c_str(), gIds.userId.c_str());
  // A missing XL_UserAuthentic entry is not treated as a failure.
  if (!result) return true;
  WriteLog("XL_Report----4---nResult----:" + std::to_string(*result));
  // Only a result of exactly 0 makes the game quit; any other value, such as 1 or -1, lets it go
  // on.
  if (*result == 0) {
    NoteAnswerCause(AnswerCause::kChannelFailed);
    game.askToQuit();
  }
  return true;
}

// vip_info.level of the "xlData" token; advisory only (its signature is not
// checked).
void ReadChannelData(const std::string& channelData) {
  ParamMap params(channelData);
  // When JwtVipLevel yields nothing, the level kept earlier stays as it was.
  if (const auto level = JwtVipLevel(params.get("xlData"))) {
    WriteLog("sChannelData----level----:" + *level);
    gVipLevel = *level;
  }
}

void Heartbeat() {
  ParamMap channelData(Session().sChannelData);
  // The ids are read again on each beat, so a change to sChannelData after Start reaches the next
  // client call.
  gIds.userId = channelData.get("userId");
  gIds.gameId = channelData.get("gameId");
  HMODULE library = LoadXLGameLauncherDll();
  if (library == nullptr) return;
  XlHeartbeat(library, gIds.gameId.c_str(), gIds.userId.c_str());
}

void Pay(const PayPage& page) {
  const std::string& userId = gIds.userId;
  WriteLog("-----------XLChannelID---------url_params");
  WriteLog("start pay11:url" + LogPrefix(page.urlParams));
  WriteLog("start pay11:UserId" + LogPrefix(userId));
  HMODULE library = LoadXLGameLauncherDll();
  if (library == nullptr) {
    WriteLog("PAY---load dll failed...\n");
    return;
  }
  auto openPayUrl = base::ModuleEntry<XL_OpenPayUrlFn>(library, "XL_OpenPayUrl");
  if (openPayUrl == nullptr) return;
  // Step 70 is reported only once the pay entry is found, just before the page opens.
  ReportSdkStep("70");
  openPayUrl(page.urlParams.c_str(), userId.c_str());
}

// The role's login (event 1) as the client's game start, and every report
// as the client's own; without the client the game is asked to quit.
bool ReportRole(const cJSON* sent, const GameLine& game) {
  HMODULE library = LoadXLGameLauncherDll();
  WriteLog("XL_PlayGame------000--");
  if (library == nullptr) {
    WriteLog("load dll failed...\n");
    NoteAnswerCause(AnswerCause::kChannelDllMissing);
    game.askToQuit();
    return true;
  }
  WriteLog("XL_PlayGame------111--");
  const std::string eventType = RoleValueText(sent, "event_type");
  // Only event_type "1", the role's login, counts as the game start; the comparison is on the
  // value's text form.
  if (base::ModuleEntry<XL_PlayGameFn>(library, "XL_PlayGame") != nullptr && eventType == "1") {
    const std::string serverId = RoleValueText(sent, "server_id");
    WriteLog("XL_PlayGame--------:" + LogPrefix(gIds.gameId));
    WriteLog("XL_PlayGame--------:" + LogPrefix(serverId));
    WriteLog("XL_PlayGame--------:" + LogPrefix(gIds.userId));
    XlPlayGame(library, gIds.gameId.c_str(), serverId.c_str(), gIds.userId.c_str());
  }
  if (base::ModuleEntry<XL_ReportFn>(library, "XL_Report") != nullptr) {
    WriteLog("XL_Report--------:" + LogPrefix(gIds.gameId));
    // Event_type "3" maps to action 2, and every other event, including a missing one, maps to
    // action 1.
    const int32_t actionType = eventType == "3" ? 2 : 1;
    const std::string params = RoleSummaryText(sent);
    WriteLog("XL_Report---actionType-----:" + std::to_string(actionType));
    WriteLog("XL_Report---params-----:" + LogPrefix(params));
    WriteLog("XL_Report--------:" + LogPrefix(gIds.userId));
    XlReport(library, gIds.gameId.c_str(), gIds.userId.c_str(), actionType, params.c_str());
  }
  // Always true, also after the game was asked to quit.
  return true;
}

std::string VipLevel() { return gVipLevel; }

void Reset() {
  gIds = {};
  gVipLevel.clear();
}

}  // namespace

const ChannelDriver kXunleiDriver{
    .start = Start,
    .readChannelData = ReadChannelData,
    .loginCheck = {kHeartbeatIntervalMs, "xlHeartbeatTimerProc", Heartbeat},
    .pay = Pay,
    .reportRole = ReportRole,
    .vipLevel = VipLevel,
    .resetForTest = Reset,
};

XunleiIds& XunleiIdsForTest() { return gIds; }


HMODULE LoadXLGameLauncherDll() { return base::LoadLibraryNoCurrentDirectory(L"XLGameLauncher.dll"); }

bool XlReport(HMODULE library, const char* gameId, const char* userId, int32_t actionType, const char* params) {
  auto report = base::ModuleEntry<XL_ReportFn>(library, "XL_Report");
  if (report == nullptr) return false;
  // The entry's own return value is dropped, so true only means that the call was made.
  report(gameId, userId, actionType, params);
  return true;
}

std::optional<int32_t> XlUserAuthentic(HMODULE library, HWND window, const char* gameId, const char* userId) {
  auto authentic = base::ModuleEntry<XL_UserAuthenticFn>(library, "XL_UserAuthentic");
  if (authentic == nullptr) return std::nullopt;
  // The entry's own result is returned, so a 0 from the client stays distinct from an absent
  // entry, which gives nullopt.
  return authentic(window, gameId, userId);
}

bool XlPlayGame(HMODULE library, const char* gameId, const char* serverId, const char* userId) {
  auto play = base::ModuleEntry<XL_PlayGameFn>(library, "XL_PlayGame");
  if (play == nullptr) return false;
  play(gameId, serverId, userId);
  return true;
}

bool XlHeartbeat(HMODULE library, const char* gameId, const char* userId) {
  auto heartbeat = base::ModuleEntry<XL_HeartbeatFn>(library, "XL_Heartbeat");
  if (heartbeat == nullptr) return false;
  heartbeat(gameId, userId);
  return true;
}

bool XlOpenPayUrl(HMODULE library, const char* url, const char* userId) {
  auto open = base::ModuleEntry<XL_OpenPayUrlFn>(library, "XL_OpenPayUrl");
  if (open == nullptr) return false;
  open(url, userId);
  return true;
}
