// QO_INIT: from the game's launch text to the channel data, the session, the
// platform's init answer and the game data handed back to the game.
#include "flows/init.h"

#include <memory>
#include <string>

#include "answers/export_guard.h"
#include "channels/channel_detect.h"
#include "channels/channel_table.h"
#include "channels/check_fields.h"
#include "channels/game_engine.h"
#include "flows/init_answers.h"
#include "flows/init_channel_start.h"
#include "flows/init_rules.h"
#include "flows/session_watch.h"
#include "hall/hall_link.h"
#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "platform_api/device_facts.h"
#include "platform_api/step_report.h"
#include "platform_api/token_format.h"
#include "platform_api/tokens.h"
#include "session/config_reads.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "text/launch_text.h"
#include "text/param_map.h"
#include "text/query_json.h"
#include "text/text_convert.h"
#include "text/utf8.h"

namespace {

// Channel 9: the engine's "exts" become the channel data; its "skey" is the
// game data's server id (returned, "" when the engine gives nothing).
std::string Start360PluChannel() {
  const GameEngineParams params = GetGameEngineParams();
  if (params.exts.empty() || params.skey.empty()) {
    WriteLog("游戏参数 exts:获取失败 ");
    return {};
  }
  const std::string pairs = CommaToAmp(params.exts);
  WriteLog("游戏参数 exts: " + LogPrefix(pairs));
  Session().sChannelData = ChangeServerIdKey(pairs, kGame360PluServerIdKey);
  return params.skey;
}

// Builds sChannelData for the detected channel. False when the channel's own
// start-up ended the initialisation (the game has its answer).
bool BuildChannelData(ChannelID channel, const std::string& launchText) {
  SdkSession& session = Session();
  switch (ChannelRowFor(channel).start) {
    case ChannelStart::kHallExtraInfo:
      session.sChannelData = parseExtraInfo(launchText);
      break;
    case ChannelStart::kXunlei:
      StartXunleiChannel(launchText);
      break;
    case ChannelStart::kCheckedFields:
      if (checkFields(launchText)) session.sChannelData = launchText;
      break;
    case ChannelStart::kLaunchText:
      session.sChannelData = launchText;
      break;
    case ChannelStart::kTarno:
      StartTarnoPcChannel(launchText);
      break;
    case ChannelStart::kIqiyi:
      return StartIqiyiChannel(launchText);
    case ChannelStart::kFeihuo:
      StartFeihuoChannel(launchText);
      break;
    case ChannelStart::kKu25ServerId:
      session.sChannelData = ChangeServerIdKey(launchText, kKu25ServerIdKey);
      break;
    case ChannelStart::kNone:  // Steam, the engine channel (already built) and none: unchanged
      break;
  }
  return true;
}

// The session fields every later request reads, from the channel data.
void FillSessionFields(ChannelID channel) {
  SdkSession& session = Session();
  ParamMap params(session.sChannelData);
  if (const char* userIdKey = UserIdKeyFor(channel)) session.sUserId = params.get(userIdKey);
  if (channel == XLChannelID) {
    if (const auto level = XunleiVipLevel(params.get("xlData"))) {
      WriteLog("sChannelData----level----:" + *level);
      session.sXunleiVipLv = *level;
    }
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
  return BuildCallbackKey("0", WStringToUtf8(GetComputerNameString()), GetOsName(), hallToken, tokenKey);
}

void AnswerSuccess(const cJSON* answerData, const std::string& serverId, const std::string& tokenKey) {
  SdkSession& session = Session();
  GameData game;
  game.callbackKey = MakeCallbackKey(tokenKey);
  // The key is a credential, and this line's form ("key generated: value") is
  // not one the log's masking recognises: the value is hidden here.
  WriteLog(std::string("local callback_key generated: ") + (game.callbackKey.empty() ? "" : "***"));
  game.serverId = serverId;
  game.xunleiVipLv = session.sXunleiVipLv;
  game.channel = session.sChannel;
  game.client = session.sIsMicroClient ? "pc" : "";

  const PrintedGameData printed = PrintGameData(game);
  if (printed.status == PrintedGameData::Status::kNotCreated) {
    WriteLog("Failed to create JSON object.");
    AnswerInit(200, kInitNoGameData);
    return;
  }
  if (printed.status == PrintedGameData::Status::kNotPrinted) {
    WriteLog("Failed to serialize JSON object.");
    AnswerInit(200, kInitGameDataNotPrinted);
    return;
  }

  if (const auto base = BindPhoneUrlBase(answerData)) {
    session.sBindPhoneUrl = BindPhoneUrl(*base, session.sUserId, session.sGameId, session.sPfGameId, session.sPackageId);
    WriteLog("user_bind_phone_url-----" + LogPrefix(session.sBindPhoneUrl));
  }
  session.sInitResultW = Utf8ToWide(printed.text);
  initCallBack(0, kInitSucceeded, session.sInitResultW, Utf8ToWide(session.sChannel));
}

void RunInit(const wchar_t* launchTextW) {
  BeginNewSession();
  const SessionWatch watch;
  const ConfigReadScope configReads;  // detection, channel section and token key read the file once
  SdkSession& session = Session();
  const std::string received = WideCStrToUtf8(launchTextW);
  WriteLog("QO_INIT----strtemp----:" + LogPrefix(received));
  const std::string launchText = removeNULCharacters(received);

  const ChannelID channel = DetectChannel(launchText);
  WriteLog("QO_INIT----removeNULCharacters----:" + LogPrefix(launchText));
  WriteLog("sChannelID--------:  " + std::to_string(channel));

  // Without a usable key no session can be handed to the game (its callback
  // key is made with it): a configuration error, before any channel starts.
  // The check logs one line, never the value.
  const std::string tokenKey = ConfiguredTokenKey();
  if (tokenKey.empty()) {
    AnswerInit(200, kInitConfigError);
    return;
  }

  std::string serverId;
  if (channel == Game360PLUChannelID) serverId = Start360PluChannel();
  if (!BuildChannelData(channel, launchText)) return;
  if (watch.Ended("QO_INIT")) return;  // a quit request or the configuration error went first
  WriteLog("sChannelData--------:" + LogPrefix(session.sChannelData));
  FillSessionFields(channel);

  std::unique_ptr<char[]> common{GetCommonParams()};
  if (common == nullptr) {
    WriteLog("QO_INIT: the common request fields could not be built");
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
    AnswerInit(answer.code, Utf8ToWideChecked(answer.msg).c_str());
    return;
  }
  if (channel == QQGameChannelID) {
    ParamMap pairs(session.sChannelData);
    startHallWebSocket(pairs.get("id"), pairs.get("port"));
  }
  if (channel == Game360RgChannelID && !Start360PaySdk(answer.data)) return;
  ReportSdkStep("10");
  AnswerSuccess(answer.data, serverId, tokenKey);
}

}  // namespace

void Initialise(const wchar_t* launchText) noexcept {
  GuardExport("QO_INIT", [launchText] { RunInit(launchText); }, [] { AnswerInit(200, kInitFailed); });
}
