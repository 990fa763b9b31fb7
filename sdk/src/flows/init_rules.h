// The rules of the initialisation that need no Windows call: channel data
// texts, the user id key, the anti-addiction decision, the platform's init
// answer and the game data handed to the game.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cJSON.h"
#include "channels/channel_rules.h"
#include "text/cjson_ptr.h"

using InitLogSink = std::function<void(const std::string&)>;

// ---- channel data -------------------------------------------------------------

// The channel data key that holds the player's id; nullptr where the channel
// has none (the earlier id then stays).
const char* UserIdKeyFor(ChannelID channel);

inline constexpr char kGame360PluServerIdKey[] = "game360plu_server_id=";
inline constexpr char kKu25ServerIdKey[] = "ku25_server_id=";

// Only the first "server_id=" is looked at: renamed when it starts the text or
// follows "&", otherwise the text stays as it is.
std::string ChangeServerIdKey(const std::string& text, const std::string& newKey);

// The section of QOSdk_config.ini a channel takes its five values from
// ([tarno_pc], [iqiyi_pc], [feihuo_pc]); nullptr for every other channel.
const char* ChannelSectionName(ChannelID channel);

// The section's keys, in the order of ChannelConfigValues' members.
inline constexpr const char* kChannelSectionKeys[] = {"channel", "game_id", "game_name", "pf_game_id", "package_id"};

// The five values a channel section of QOSdk_config.ini gives ([tarno_pc],
// [iqiyi_pc], [feihuo_pc]), UTF-8.
struct ChannelConfigValues {
  std::string channel;
  std::string gameId;
  std::string gameName;
  std::string pfGameId;
  std::string packageId;
  bool Complete() const;
};

// Platform PC client: "&channel=..&game_id=..&game_name=..&pf_game_id=..
// &package_id=..", appended to the dash arguments.
std::string TarnoConfigSuffix(const ChannelConfigValues& config);

// iQIYI launch values.
struct IqiyiLaunchValues {
  std::string userId;
  std::string gameId;
  std::string serverId;
  std::string time;
  std::string sign;
};
std::string IqiyiChannelData(const ChannelConfigValues& config, const IqiyiLaunchValues& launch);

// The iQIYI SDK's numbers: 0 for an empty text; else the leading decimal number
// (leading blanks and a sign allowed, the rest ignored). Nothing when there is
// no leading number or it does not fit 32 bits.
std::optional<int32_t> ReadIqiyiNumber(const std::string& text);

// Feihuo: the values of the JSON object after "--parameters=".
struct FeihuoValues {
  std::string uid;
  std::string token;
  std::string sid = "1";
  std::string channelId;
  std::string time;
  std::string sign;
};
// Reads them from the launch text, writing the flow's log lines to log.
FeihuoValues ReadFeihuoValues(const std::string& launchText, const InitLogSink& log);
std::string FeihuoChannelData(const ChannelConfigValues& config, const FeihuoValues& values);

// Xunlei: vip_info.level of the "xlData" token's payload, as decimal text;
// nothing when the token has no such member.
std::optional<std::string> XunleiVipLevel(const std::string& xlData);

// ---- anti-addiction (iQIYI) -----------------------------------------------------

// The hours minors may play: 20:00 to 22:00 local time.
bool IsMinorOpenHour(int localHour);

struct AntiAddictionDecision {
  bool allowed = false;
  std::vector<std::string> logLines;  // in the order they are written
};
// The decision for the SDK's init result (remaining minutes, or a negative
// state) at the given local hour.
AntiAddictionDecision DecideAntiAddiction(int32_t initResult, int localHour);

// ---- the platform's answer ------------------------------------------------------

struct InitAnswer {
  enum class Kind {
    kUnreadable,  // not JSON, empty, no 32-bit integer "code", or a success without object "data"
    kRefused,     // "code" is not 0
    kSucceeded,
  };
  Kind kind = Kind::kUnreadable;
  int32_t code = 0;
  std::string msg;                // the refusal's "msg" text ("" when it has none)
  CJsonPtr root;                  // the whole answer
  const cJSON* data = nullptr;    // the success's "data" object, owned by root
};
InitAnswer ReadInitAnswer(const std::string& answerText);

// data.ext.bind_phone_url when it is a text.
std::optional<std::string> BindPhoneUrlBase(const cJSON* data);
std::string BindPhoneUrl(const std::string& base, const std::string& userId, const std::string& gameId,
                         const std::string& pfGameId, const std::string& packageId);

// data.channel_init_params "appid" and "qid" when both are texts.
struct Sdk360InitValues {
  std::string appId;
  std::string qid;
};
std::optional<Sdk360InitValues> ReadSdk360InitValues(const cJSON* data);

// ---- the game data of a success ---------------------------------------------------

struct GameData {
  std::string callbackKey;
  std::string serverId;
  std::string xunleiVipLv;
  std::string channel;
  std::string client;
};
struct PrintedGameData {
  enum class Status { kPrinted, kNotCreated, kNotPrinted };
  Status status = Status::kNotCreated;
  std::string text;
};
// The five text members in their fixed order, printed without formatting.
PrintedGameData PrintGameData(const GameData& data);
