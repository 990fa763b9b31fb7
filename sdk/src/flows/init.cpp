// QO_INIT: from the game's launch text to the channel data, the session, the
// platform's init answer and the game data handed back to the game.
#include "flows/init.h"

#include <memory>
#include <string>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "base/text_convert.h"
#include "channels/channel_detect.h"
#include "channels/channel_table.h"
#include "channels/game_engine.h"
#include "flows/init_answers.h"
#include "flows/init_rules.h"
#include "flows/session_watch.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/device_facts.h"
#include "platform_api/step_report.h"
#include "platform_api/token_format.h"
#include "platform_api/tokens.h"
#include "session/config_file.h"
#include "session/config_reads.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "text/launch_text.h"
#include "text/param_map.h"
#include "text/query_json.h"

namespace {

// QO_INIT's answers as a driver's step gives them.
GameLine InitGameLine() {
  GameLine game;
  game.answer = [](int32_t code, const std::wstring& msg, const std::wstring& channel) {
    AnswerInit(code, msg.c_str(), channel.c_str());
  };
  game.failed = [] { AnswerInit(200, kInitFailed); };
  game.configError = [] { AnswerInit(200, kInitConfigError); };  // the driver notes which setting
  game.askToQuit = [] { exitCallBack(kExitGameMessage, L""); };
  return game;
}

// Whether a QOSdk_config.ini is where the settings are looked for.
bool ConfigFileFound() {
  for (const std::wstring& file : SettingFiles(TheConfigFolders())) {
    if (GetFileAttributesW(LongPathForm(file).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  }
  return false;
}

// Builds sChannelData for the detected channel: the driver's start, else the
// row's rule. False when the channel's start ended the initialisation (the
// game has its answer).
bool BuildChannelData(const ChannelRow& row, const std::string& launchText) {
  const ChannelDriver& driver = DriverOf(row);
  if (driver.start != nullptr) return driver.start(launchText, InitGameLine());
  if (row.launchTextIsData) {
    Session().sChannelData =
        row.launchServerIdKey != nullptr ? ChangeServerIdKey(launchText, row.launchServerIdKey) : launchText;
  }
  return true;
}

// The session fields every later request reads, from the channel data.
void FillSessionFields(const ChannelRow& row) {
  SdkSession& session = Session();
  ParamMap params(session.sChannelData);
  if (row.userIdKey != nullptr) session.sUserId = params.get(row.userIdKey);
  if (const ChannelDriver& driver = DriverOf(row); driver.readChannelData != nullptr) {
    driver.readChannelData(session.sChannelData);
  }
  session.sGameId = params.get("game_id");
  session.sPfGameId = params.get("pf_game_id");
  session.sPackageId = params.get("package_id");
  session.sChannel = params.get("channel");
  session.sSdkType = std::string("1");  // (a char pointer here trips GCC 12 -Wrestrict)
  session.sGameName = params.get("game_name");
}

std::string TextMember(const cJSON* object, const char* name) {
  const cJSON* item = cJSON_GetObjectItem(object, name);
  return cJSON_IsString(item) ? item->valuestring : std::string();
}

// The callback key (and, for the QQ Game hall, its extension token), with the
// key the initialisation read once.
std::string MakeCallbackKey(const std::string& tokenKey) {
  const SdkSession& session = Session();
  std::string hallToken;
  if (session.sChannel == "qqgame") {
    CJsonPtr pairs{QueryToJson(session.sChannelData)};
    hallToken = BuildQQGameExtToken(TextMember(pairs.get(), "id"), TextMember(pairs.get(), "key"), tokenKey);
  }
  return BuildCallbackKey("0", base::WideToUtf8(GetComputerNameString()), GetOsName(), hallToken, tokenKey);
}

void AnswerSuccess(const cJSON* answerData, const std::string& serverId, const std::string& tokenKey) {
  SdkSession& session = Session();
  GameData game;
  game.callbackKey = MakeCallbackKey(tokenKey);
  // The key is a credential, and this line's form ("key generated: value") is
  // not one the log's masking recognises: the value is hidden here.
  WriteLog(std::string("local callback_key generated: ") + (game.callbackKey.empty() ? "" : "***"));
  game.serverId = serverId;
  game.vipLevel = GameDataVipLevel();
  game.channel = session.sChannel;
  game.client = session.sIsMicroClient ? "pc" : "";

  const PrintedGameData printed = PrintGameData(game);
  if (printed.status == PrintedGameData::Status::kNotCreated) {
    WriteLog("Failed to create JSON object.");
    NoteAnswerCause(AnswerCause::kInternalError);
    AnswerInit(200, kInitNoGameData);
    return;
  }
  if (printed.status == PrintedGameData::Status::kNotPrinted) {
    WriteLog("Failed to serialize JSON object.");
    NoteAnswerCause(AnswerCause::kInternalError);
    AnswerInit(200, kInitGameDataNotPrinted);
    return;
  }

  if (const auto base = BindPhoneUrlBase(answerData)) {
    session.sBindPhoneUrl = BindPhoneUrl(*base, session.sUserId, session.sGameId, session.sPfGameId, session.sPackageId);
    WriteLog("user_bind_phone_url-----" + LogPrefix(session.sBindPhoneUrl));
  }
  session.sInitResultW = base::Utf8ToWide(printed.text);
  initCallBack(0, kInitSucceeded, session.sInitResultW, base::Utf8ToWide(session.sChannel));
}

void RunInit(const wchar_t* launchTextW) {
  BeginNewSession();
  const SessionWatch watch;
  const ConfigReadScope configReads;  // detection, channel section and token key read the file once
  SdkSession& session = Session();
  const std::string received = launchTextW != nullptr ? base::WideToUtf8(launchTextW) : std::string();
  WriteLog("QO_INIT----strtemp----:" + LogPrefix(received));
  const std::string launchText = removeNULCharacters(received);

  const ChannelID channel = DetectChannel(launchText);
  WriteLog("QO_INIT----removeNULCharacters----:" + LogPrefix(launchText));
  WriteLog("sChannelID--------:  " + std::to_string(channel));

  // A configuration file that is there but cannot be read, or no usable key
  // (the callback key is made with it): a configuration error, before any
  // channel starts. Each check logs one line, never a value.
  if (!ConfigFilesReadable(TheConfigFolders())) {
    NoteAnswerCause(AnswerCause::kConfigUnreadable);
    AnswerInit(200, kInitConfigError);
    return;
  }
  const std::string tokenKey = ConfiguredTokenKey();
  if (tokenKey.empty()) {
    NoteAnswerCause(ConfigFileFound() ? AnswerCause::kTokenKeyInvalid : AnswerCause::kConfigMissing);
    AnswerInit(200, kInitConfigError);
    return;
  }

  const ChannelRow& row = ChannelRowFor(channel);
  const ChannelDriver& driver = DriverOf(row);
  if (!BuildChannelData(row, launchText)) return;
  const std::string serverId = driver.serverId != nullptr ? driver.serverId() : std::string();
  if (watch.Ended("QO_INIT")) return;  // a quit request or the configuration error went first
  WriteLog("sChannelData--------:" + LogPrefix(session.sChannelData));
  FillSessionFields(row);

  std::unique_ptr<char[]> common{GetCommonParams()};
  if (common == nullptr) {
    WriteLog("QO_INIT: the common request fields could not be built");
    NoteAnswerCause(AnswerCause::kInternalError);
    AnswerInit(200, kInitFailed);
    return;
  }
  const std::string request = common.get();
  WriteLog("payload------1111--:" + LogPrefix(request));
  ReportSdkStep("10");
  CJsonPtr params{QueryToJson(request)};
  const InitAnswer answer = ReadInitAnswer(ApiClient("init", "index", params.get()));

  if (answer.kind == InitAnswer::Kind::kUnreadable) {
    AnswerInit(200, kInitFailed);
    return;
  }
  if (answer.kind == InitAnswer::Kind::kRefused) {
    WriteLog(LogPrefix(answer.msg));
    AnswerInit(answer.code, base::Utf8ToWide(answer.msg.c_str()).c_str());
    return;
  }
  if (driver.afterInitAnswer != nullptr && !driver.afterInitAnswer(answer.data, InitGameLine())) return;
  ReportSdkStep("10");
  AnswerSuccess(answer.data, serverId, tokenKey);
}

}  // namespace

void Initialise(const wchar_t* launchText) noexcept {
  GuardExport("QO_INIT", [launchText] { RunInit(launchText); },
              [] {
                NoteAnswerCause(AnswerCause::kInternalError);
                AnswerInit(200, kInitFailed);
              });
}
