/*
 * Starts the channels that need outside help during QO_INIT. Each reads its launch text, and most
 * also read the channel's section of QOSdk_config.ini, which sits beside the game's executable.
 * The result goes into the session's sChannelData for the later steps. Some load a channel client
 * library or payment kit and call its init; on failure they answer the game themselves through
 * AnswerInit. The start-ups that return a bool return false only after answering, when the
 * initialisation must stop, and true without any answer.
 */
#include "flows/init_channel_start.h"

#include <exception>

#include <windows.h>

#include "answers/callbacks.h"
#include "channels/channel_libs_360.h"
#include "channels/channel_libs_iqiyi.h"
#include "channels/channel_libs_xunlei.h"
#include "flows/init_answers.h"
#include "flows/init_rules.h"
#include "session/config_reads.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "session/system_helpers.h"
#include "text/launch_text.h"
#include "text/param_map.h"
#include "text/text_convert.h"
#include "text/utf8.h"

namespace {

// The game's executable file name (at most 260 characters); "" when unknown.
std::wstring ProgramFileName() {
  wchar_t path[MAX_PATH] = {};
  // The null module gives the executable's own path. On failure the length is 0 and the name is
  // empty; a longer path is cut to the buffer.
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::wstring(path, length);
}

// The program's name cut before its last backslash (the whole name when it
// has none), then "\QOSdk_config.ini".
std::wstring ConfigFileBesideProgram(const std::wstring& programFile) {
  // For example C:\Games\run.exe gives C:\Games\QOSdk_config.ini, and an empty program name gives
  // \QOSdk_config.ini.
  const size_t slash = programFile.rfind(L'\\');
  return (slash == std::wstring::npos ? programFile : programFile.substr(0, slash)) + L"\\QOSdk_config.ini";
}

// One section's values, plus the character count read for each key in the order channel, gameId,
// gameName, pfGameId, packageId. A count of 0 means no text was taken for that key.
struct SectionRead {
  ChannelConfigValues values;
  DWORD counts[5] = {};
};

// The five values of the channel's section, UTF-8 (also when they are not ASCII).
SectionRead ReadChannelSection(ChannelID channel, const std::wstring& file) {
  SectionRead read;
  // The targets follow the order of kChannelSectionKeys, so key i fills target i and counts[i].
  std::string* targets[] = {&read.values.channel, &read.values.gameId, &read.values.gameName,
                            &read.values.pfGameId, &read.values.packageId};
  const std::wstring section = AnsiToWide(ChannelSectionName(channel));
  for (int i = 0; i < 5; ++i) {
    wchar_t buffer[kIniValueBuffer] = {};
    const std::wstring key = AnsiToWide(kChannelSectionKeys[i]);
    // Only the returned count of characters is taken from the buffer, so the text ends where the
    // read ended.
    read.counts[i] = ReadConfigValue(file, section.c_str(), key.c_str(), buffer, kIniValueBuffer);
    *targets[i] = WStringToUtf8(std::wstring(buffer, read.counts[i]));
  }
  return read;
}

// The local clock's hour, 0 to 23, which the anti-addiction decision weighs.
int LocalHour() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return now.wHour;
}

}  // namespace

void StartXunleiChannel(const std::string& launchText) {
  SdkSession& session = Session();
  // The channel data is stored before the library is loaded, so it stays in the session even when
  // the library or its answer is missing.
  session.sChannelData = ParseLaunchTokens(launchText);
  ParamMap params(session.sChannelData);
  session.sXlUserId = params.get("userId");
  session.sXlGameId = params.get("gameId");

  HMODULE library = LoadXLGameLauncherDll();
  // Without the library the start-up ends quietly, with no answer to the game.
  if (library == nullptr) return;
  WriteLog("XL_Report----3----:" + LogPrefix(session.sXlGameId));
  WriteLog("XL_Report----4----:" + LogPrefix(session.sXlUserId));
  // Reports 3 and 4 go out in this order before the authentication, each with the game and user
  // ids from the launch tokens.
  XlReport(library, session.sXlGameId.c_str(), session.sXlUserId.c_str(), 3, nullptr);
  XlReport(library, session.sXlGameId.c_str(), session.sXlUserId.c_str(), 4, nullptr);
  const auto result =
      XlUserAuthentic(library, FindMainWindow(), session.sXlGameId.c_str(), session.sXlUserId.c_str());
  // No result also ends quietly. Only a result of 0 asks the game to quit; any other value lets
  // the initialisation go on.
  if (!result) return;
  WriteLog("XL_Report----4---nResult----:" + std::to_string(*result));
  if (*result == 0) exitCallBack(kExitGameMessage, L"");
}

void StartTarnoPcChannel(const std::string& launchText) {
  SdkSession& session = Session();
  // The dash arguments are the base of the channel data; the section's values are appended only
  // when it is complete.
  session.sChannelData = ParseDashArgs(launchText);
  WriteLog("获取tarno参数--------:  ");
  const std::wstring program = ProgramFileName();
  WriteLog("DLL路径--------: " + WStringToUtf8(program));
  const std::wstring configFile = ConfigFileBesideProgram(program);
  WriteLog("configFilePath--------: " + WStringToUtf8(configFile));

  const SectionRead read = ReadChannelSection(TarnoPcChannelID, configFile);
  const char* countLines[] = {"charschannel--------:", "charsgame_id--------:", "charsgame_name--------:",
                              "charspf_game_id--------:", "charspackage_id--------:"};
  // Each key's count is logged, so an empty key shows as 0 in the log.
  for (int i = 0; i < 5; ++i) WriteLog(countLines[i] + std::to_string(read.counts[i]));

  if (read.values.Complete()) {
    session.sChannelData += TarnoConfigSuffix(read.values);
  } else {
    // The game gets the configuration error, but the dash arguments stay as channel data and the
    // caller is not told, so the initialisation carries on.
    AnswerInit(200, kInitConfigError);
  }
}

bool StartIqiyiChannel(const std::string& launchText) {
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
    WriteLog("iQiyi PC: ini path=" + WStringToUtf8(configFile));
    const ChannelConfigValues config = ReadChannelSection(IqiyiPcChannelID, configFile).values;
    WriteLog("iQiyi PC: ini channel=" + config.channel + " game_id=" + config.gameId);

    launch.time = params.get("time");
    // The channel data is written before the ids are checked, so it is in the session even when
    // this start-up ends in failure.
    Session().sChannelData = IqiyiChannelData(config, launch);

    const auto gameNumber = ReadIqiyiNumber(launch.gameId);
    const auto serverNumber = ReadIqiyiNumber(launch.serverId);
    // Both ids must read as 32-bit numbers. The log names game_id when that one fails, and
    // server_id only when game_id passed; for example, game_id "12" with server_id "x" logs
    // server_id.
    if (!gameNumber || !serverNumber) {
      WriteLog(std::string("iQiyi PC: EXCEPTION: ") + (gameNumber ? "server_id" : "game_id") +
               " is not a 32-bit number");
      AnswerInit(200, kInitIqiyiError, kIqiyiChannelName);
      return false;
    }

    WriteLog("iQiyi PC: calling IqiyiDllManager Init...");
    // The SDK's result is not judged on its own: DecideAntiAddiction weighs it together with the
    // local hour.
    const int32_t result = IqiyiInitGameSdk(GetIqiyiLoader().Manager(), kIqiyiDllName, launch.userId, *gameNumber,
                                            launch.sign, *serverNumber);
    WriteLog("iQiyi PC: Init result=" + std::to_string(result));

    const AntiAddictionDecision decision = DecideAntiAddiction(result, LocalHour());
    for (const std::string& line : decision.logLines) WriteLog(line);
    // True means no answer was given here.
    if (decision.allowed) return true;
    AnswerInit(200, kInitMinorRefused, kIqiyiChannelName);
    return false;
  } catch (const std::exception& error) {
    WriteLog(std::string("iQiyi PC: EXCEPTION: ") + error.what());
  } catch (...) {
    WriteLog("iQiyi PC: UNKNOWN EXCEPTION");
  }
  AnswerInit(200, kInitIqiyiError, kIqiyiChannelName);
  return false;
}

void StartFeihuoChannel(const std::string& launchText) {
  WriteLog("Feihuo PC: starting init...");
  // The reader logs through this callback, so its lines join this start-up's log lines.
  const FeihuoValues values = ReadFeihuoValues(launchText, [](const std::string& line) { WriteLog(line); });
  const std::wstring configFile = ConfigFileBesideProgram(ProgramFileName());
  WriteLog("Feihuo PC: ini path=" + WStringToUtf8(configFile));
  const ChannelConfigValues config = ReadChannelSection(FeihuoPcChannelID, configFile).values;
  WriteLog("Feihuo PC: ini channel=" + config.channel + " game_id=" + config.gameId + " game_name=" + config.gameName);
  // Every path ends here with the channel data written and no answer to the game, whatever the
  // launch text and section hold.
  Session().sChannelData = FeihuoChannelData(config, values);
}

bool Start360PaySdk(const cJSON* answerData) {
  // Each load failure has its own answer, so the game can tell a kit that would not load from one
  // without its entry.
  switch (Load360PaySdk()) {
    case Sdk360LoadResult::kNotLoadable:
      WriteLog("LoadLibrary failed");
      AnswerInit(200, kInit360NotLoadable);
      return false;
    case Sdk360LoadResult::kEntryMissing:
      WriteLog("GetProcAddress failed");
      AnswerInit(200, kInit360EntryMissing);
      return false;
    case Sdk360LoadResult::kLoaded:
      break;
  }

  // Without a usable application id and user id the kit cannot start: the
  // game gets the plain failure rather than no answer at all.
  const auto values = ReadSdk360InitValues(answerData);
  SDK360InitParam param{};
  if (!values) WriteLog("360 SDK: the init answer has no text appid and qid under channel_init_params");
  // A missing appid or qid, or a pair that FillSDK360InitParam refuses, releases the kit and gives
  // the plain failure.
  if (!values || !FillSDK360InitParam(values->appId, values->qid, &param)) {
    Release360PaySdk();
    AnswerInit(200, kInitFailed);
    return false;
  }
  WriteLog("dwSize: " + std::to_string(param.dwSize));
  // values is set here, because the check above returned when it was empty.
  WriteLog("wszAppId: " + values->appId);
  WriteLog("u64Qid: " + std::to_string(param.u64Qid));

  const int32_t result = Sdk360Entries().pSDK360_Init(&param);
  WriteLog("pSDK360_Init result: " + std::to_string(result));
  // Only a result of 0 counts as started; any other result releases the kit before the failure
  // answer.
  if (result == 0) return true;
  Release360PaySdk();
  AnswerInit(200, kInitFailed);
  return false;
}
