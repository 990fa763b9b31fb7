/*
 * Drives the iQIYI channel through its game SDK library. Start reads the launch pairs and the
 * channel's config section, stores the channel data and checks that game_id and server_id are
 * 32-bit numbers. IqiyiInitGameSdk then binds the library into the process-wide loader's
 * IqiyiDllManager and keeps the player's values there. Pay and ReportRole first make the loader's
 * own binding load the file beside the program, then call entries through the manager's binding
 * with those kept values, so without a prior Start they get -11001. Every failure path notes an
 * answer cause and answers the game with 200.
 */
#include "channels/iqiyi.h"

#include <shlwapi.h>

#include <exception>
#include <optional>
#include <utility>

#include "answers/answer_cause.h"
#include "channels/anti_addiction.h"
#include "channels/channel_lib_loader.h"
#include "channels/channel_section.h"
#include "channels/channel_table.h"
#include "channels/pay_page_text.h"
#include "channels/role_values.h"
#include "platform_api/step_report.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/json_integer.h"
#include "text/param_map.h"
#include "base/module_path.h"
#include "base/text_convert.h"

namespace {

// The view points into the string's own buffer and carries its size, so it is valid only while
// that string lives unchanged; this is why callers pass strings kept in the manager or held for
// the whole call.
IqiyiText TextOf(const std::string& text) { return IqiyiText{text.data(), text.size()}; }

// A NULL binding means "never initialised": a lookup in it would search the
// game's own exports.
template <typename Fn>
Fn IqiyiEntry(const IqiyiDllManager& manager, const char* name) {
  return base::ModuleEntry<Fn>(manager.hModule, name);
}

// Shared by Startgame and Activate: both entries take the user id, game id and server id that
// IqiyiInitGameSdk kept. When there is no entry, no call is made and the SDK sees nothing.
int32_t CallRoleEntry(IqiyiDllManager& manager, const char* name) {
  auto entry = IqiyiEntry<IqiyiRoleFn>(manager, name);
  if (entry == nullptr) return kIqiyiEntryMissing;
  const IqiyiText userId = TextOf(manager.userId);
  return entry(&userId, manager.gameId, manager.serverId);
}

// Adds a readable log line for three common LoadLibrary failures; any other code gets nullptr, so
// only the numeric code is logged.
const char* HintForLoadError(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED: return "访问被拒绝，检查文件权限";
    case ERROR_MOD_NOT_FOUND: return "可能是依赖的DLL缺失";
    case ERROR_BAD_EXE_FORMAT: return "架构不匹配（32/64位问题）";
    default: return nullptr;
  }
}

}  // namespace

// Logs only when binding (b) was actually held; the reset frees it before the line is written.
IqiyiLoader::~IqiyiLoader() {
  if (m_hDll) {
    m_hDll.reset();
    WriteLog("DLL unloaded.");
  }
}

bool IqiyiLoader::LoadIqiyiDll() {
  return LoadIqiyiDllForProgram(base::ModulePath(nullptr));
}

// Once a library is held, later calls return true at once, whatever programPath they pass. The
// file name replaces the last path component, so "C:\games\x.exe" gives
// "C:\games\iqiyi_clientgame_sdk.dll".
bool IqiyiLoader::LoadIqiyiDllForProgram(const std::wstring& programPath) {
  if (m_hDll) {
    WriteLog("DLL already loaded.");
    return true;
  }
  WriteLog("Entering LoadIqiyiDll..");
  if (programPath.empty()) {
    // The program's path is unknown: the bare
    // "\iqiyi_clientgame_sdk.dll" would be found in the current drive's root.
    m_lastError = "LoadLibrary失败，文件不存在！";
    WriteLog(m_lastError);
    return false;
  }
  std::wstring path = programPath;
  const size_t slash = path.rfind(L'\\');
  // Without any backslash the whole text is kept, so a bare "x.exe" becomes the relative
  // "x.exe\iqiyi_clientgame_sdk.dll".
  if (slash != std::wstring::npos) path.resize(slash);
  path += L"\\iqiyi_clientgame_sdk.dll";
  WriteLog("尝试加载DLL路径: " + base::WideToUtf8(path));

  // Checked first so that a missing file gets its own message instead of a load error code.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    m_lastError = "LoadLibrary失败，文件不存在！";
    WriteLog(m_lastError);
    return false;
  }
  WriteLog("DLL文件存在，准备加载...");
  // Only a full path keeps the search away from the current directory.
  base::unique_hmodule module(
      PathIsRelativeW(path.c_str()) ? nullptr : base::LoadLibraryNoCurrentDirectory(path.c_str()));
  if (module) {
    m_hDll = std::move(module);
    WriteLog("DLL加载成功！");
    return true;
  }
  // A relative path never reached the loader, so GetLastError holds nothing from it;
  // ERROR_MOD_NOT_FOUND is reported in its place, which also selects that code's hint.
  const DWORD code = PathIsRelativeW(path.c_str()) ? ERROR_MOD_NOT_FOUND : GetLastError();
  m_lastError = "LoadLibrary失败，错误代码: " + std::to_string(code);
  WriteLog(m_lastError);
  if (const char* hint = HintForLoadError(code)) WriteLog(hint);
  return false;
}

// Function-local static: it is made on the first call and shared by the driver's Start, Pay and
// ReportRole.
IqiyiLoader& GetIqiyiLoader() {
  static IqiyiLoader loader;
  return loader;
}

// The player's values are stored only after the library loads but before the entry lookup, so a
// -11001 result still leaves them in place for later pay and role calls.
int32_t IqiyiInitGameSdk(IqiyiDllManager& manager, const char* fileName, const std::string& userId,
                         int32_t gameId, const std::string& sign, int32_t serverId) {
  manager.hModule = base::LoadLibraryNoCurrentDirectory(base::Utf8ToWide(fileName).c_str());
  if (manager.hModule == nullptr) return kIqiyiNotLoadable;
  manager.userId = userId;
  manager.gameId = gameId;
  manager.sign = sign;
  manager.serverId = serverId;

  auto init = IqiyiEntry<Init_iqiyi_gamesdkFn>(manager, "Init_iqiyi_gamesdk");
  if (init == nullptr) return kIqiyiEntryMissing;
  // The kept strings outlive the call; the entry reads them by length.
  const IqiyiText userText = TextOf(manager.userId);
  const IqiyiText signText = TextOf(manager.sign);
  return init(&userText, manager.gameId, &signText, manager.serverId);
}

// Every text goes by pointer and length. The driver passes the same order id as both orderId and
// orderId2.
int32_t IqiyiPay(IqiyiDllManager& manager, const std::string& moneyYuan, const std::string& orderId,
                 const std::string& orderId2) {
  auto pay = IqiyiEntry<IqiyiPayFn>(manager, "Pay");
  if (pay == nullptr) return kIqiyiEntryMissing;
  const IqiyiText userText = TextOf(manager.userId);
  const IqiyiText moneyText = TextOf(moneyYuan);
  const IqiyiText orderText = TextOf(orderId);
  const IqiyiText orderText2 = TextOf(orderId2);
  return pay(&userText, manager.gameId, manager.serverId, &moneyText, &orderText, &orderText2);
}

int32_t IqiyiStartGame(IqiyiDllManager& manager) { return CallRoleEntry(manager, "Startgame"); }

int32_t IqiyiActivate(IqiyiDllManager& manager) { return CallRoleEntry(manager, "Activate"); }

// Values are joined as they stand, without encoding. For example, user u1, game 7, server 3, time
// 100 and sign s give the section pairs followed by
// "&user_id=u1&agent=iqiyi&iqiyi_game_id=7&iqiyi_server_id=3&time=100&sign=s".
std::string IqiyiChannelData(const ChannelConfigValues& config, const IqiyiLaunchValues& launch) {
  return ChannelSectionPairs(config) + "&user_id=" + launch.userId + "&agent=iqiyi&iqiyi_game_id=" + launch.gameId +
         "&iqiyi_server_id=" + launch.serverId + "&time=" + launch.time + "&sign=" + launch.sign;
}

// The ids are read as text only for the log; the amount paid comes from RoundedAmountFen. A number
// 1050 or a string "1050" gives 1050 fen, which is sent as "10.5" yuan.
void PresentIqiyiPay(const cJSON* data, IqiyiLoader& loader, const GameLine& game) {
  const cJSON* orderItem = cJSON_GetObjectItem(data, "order_id");
  const cJSON* amountItem = cJSON_GetObjectItem(data, "amount");
  const std::optional<std::string> orderId = PayIdText(orderItem);
  const std::optional<std::string> amountText = PayIdText(amountItem);
  WriteLog("iQiyi PC PAY: orderIdItem=" + LogPrefix(orderId.value_or("NULL")) +
           " amountItem=" + LogPrefix(amountText.value_or("NULL")));
  const std::optional<int> fen = RoundedAmountFen(amountItem);
  if (!orderId || !fen) {
    WriteLog("iQiyi PC PAY: missing order_id or amount");
    NoteAnswerCause(AnswerCause::kAnswerUnreadable);
    game.answer(200, L"支付失败，参数错误", L"");
    return;
  }
  const std::string yuan = fenToYuan(*fen);
  WriteLog("iQiyi PC PAY: orderId=" + *orderId + " money_yuan=" + yuan);
  // Only binding (b) is checked here. The call below goes through the manager's binding (a), which
  // is NULL when Start never initialised it, and that case comes back as -11001.
  if (!loader.LoadIqiyiDll()) {
    WriteLog("iQiyi PC PAY: LoadDll failed");
    NoteAnswerCause(AnswerCause::kChannelDllMissing);
    game.answer(200, L"支付失败，加载SDK失败", L"");
    return;
  }
  WriteLog(std::string("iQiyi PC PAY: LoadDll ok, IsLoaded=") + (loader.IsLoaded() ? "1" : "0"));
  WriteLog("iQiyi PC PAY: GetSDK ok, calling Pay...");
  const int32_t result = IqiyiPay(loader.Manager(), yuan, *orderId, *orderId);
  WriteLog("iQiyi PC PAY result: " + std::to_string(result));
  if (result == kIqiyiEntryMissing) {
    // Nothing was opened: the game must not hear of a success.
    NoteAnswerCause(AnswerCause::kChannelEntryMissing);
    game.answer(200, L"支付失败，加载SDK失败", L"");
    return;
  }
  // Every other result, the SDK's own codes included, is answered with 0 after step 70 is
  // reported.
  ReportSdkStep("70");
  game.answer(0, L"支付成功", L"");
}

namespace {

constexpr wchar_t kChannelName[] = L"iqiyi";
constexpr wchar_t kInitError[] = L"iQiyi PC初始化异常";
constexpr wchar_t kMinorRefused[] = L"未成年人不允许登录";
// The library cannot be loaded: the game is told, not left waiting.
constexpr wchar_t kRoleLibraryMissing[] = L"上报失败，加载SDK失败";

// The local wall-clock hour, 0 to 23, used by the play-time rule.
int LocalHour() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wHour;
}

// The channel data, the SDK's init and the minors' play-time rule.
bool Start(const std::string& launchText, const GameLine& game) {
  // Any exception thrown while reading or during the SDK call lands in the handlers below, which
  // answer with the init error and note kInternalError.
  try {
    WriteLog("iQiyi PC: starting init...");
    ParamMap params(launchText);
    IqiyiLaunchValues launch;
    launch.userId = params.get("user_id");
    launch.gameId = params.get("game_id");
    launch.sign = params.get("sign");
    launch.serverId = params.get("server_id");
    WriteLog("iQiyi PC: user_id=" + LogPrefix(launch.userId) + " game_id=" + LogPrefix(launch.gameId) +
             " server_id=" + LogPrefix(launch.serverId));

    const std::wstring configFile = ConfigFileBesideProgram(ProgramFileName());
    WriteLog("iQiyi PC: ini path=" + base::WideToUtf8(configFile));
    const ChannelConfigValues config = ReadChannelSection(ChannelSectionName(IqiyiPcChannelID), configFile).values;
    WriteLog("iQiyi PC: ini channel=" + config.channel + " game_id=" + config.gameId);

    // The channel data is stored before the number check, so it stays set even when Start fails
    // below.
    launch.time = params.get("time");
    Session().sChannelData = IqiyiChannelData(config, launch);

    // Both values must read as 32-bit numbers; when both fail, the log names game_id.
    const auto gameNumber = LeadingInt32(launch.gameId);
    const auto serverNumber = LeadingInt32(launch.serverId);
    if (!gameNumber || !serverNumber) {
      WriteLog(std::string("iQiyi PC: EXCEPTION: ") + (gameNumber ? "server_id" : "game_id") +
               " is not a 32-bit number");
      NoteAnswerCause(AnswerCause::kInvalidArgument);
      game.answer(200, kInitError, kChannelName);
      return false;
    }

    WriteLog("iQiyi PC: calling IqiyiDllManager Init...");
    const int32_t result = IqiyiInitGameSdk(GetIqiyiLoader().Manager(), kIqiyiDllName, launch.userId, *gameNumber,
                                            launch.sign, *serverNumber);
    WriteLog("iQiyi PC: Init result=" + std::to_string(result));

    // The init result and the hour decide together. The decision's log lines are written whether
    // or not play is allowed.
    const AntiAddictionDecision decision = DecideAntiAddiction(result, LocalHour());
    for (const std::string& line : decision.logLines) WriteLog(line);
    if (decision.allowed) return true;
    NoteAnswerCause(AnswerCause::kChannelFailed);
    game.answer(200, kMinorRefused, kChannelName);
    return false;
  } catch (const std::exception& error) {
    WriteLog(std::string("iQiyi PC: EXCEPTION: ") + error.what());
  } catch (...) {
    WriteLog("iQiyi PC: UNKNOWN EXCEPTION");
  }
  NoteAnswerCause(AnswerCause::kInternalError);
  game.answer(200, kInitError, kChannelName);
  return false;
}

// Pays with the process-wide loader; PresentIqiyiPay takes the loader as a parameter so that
// another one can be used.
void Pay(const PayPage& page) { PresentIqiyiPay(page.data, GetIqiyiLoader(), page.game); }

// Role creation (event 2) and game start (event 3) to the SDK.
bool ReportRole(const cJSON* sent, const GameLine& game) {
  // The library file must load even for event types that call nothing; a failure answers 200 and
  // returns false.
  IqiyiLoader& loader = GetIqiyiLoader();
  if (!loader.LoadIqiyiDll()) {
    WriteLog("iQiyi PC UPLOAD_ROLE: LoadDll failed");
    NoteAnswerCause(AnswerCause::kChannelDllMissing);
    game.answer(200, kRoleLibraryMissing, L"");
    return false;
  }
  const std::string eventType = RoleValueText(sent, "event_type");
  // Other event types are accepted without any call. SDK results are only logged, and the function
  // still returns true.
  if (eventType == "2") {
    WriteLog("iQiyi PC CreateRole result: " + std::to_string(IqiyiActivate(loader.Manager())));
  } else if (eventType == "3") {
    WriteLog("iQiyi PC StartGame result: " + std::to_string(IqiyiStartGame(loader.Manager())));
  }
  return true;
}

}  // namespace

// Only start, pay and reportRole are set: this channel has no login check, init-answer step or
// test reset.
const ChannelDriver kIqiyiDriver{
    .start = Start,
    .pay = Pay,
    .reportRole = ReportRole,
};
