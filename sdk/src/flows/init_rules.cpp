#include "flows/init_rules.h"

#include <cctype>
#include <climits>
#include <cstdio>

#include "channels/channel_table.h"
#include "session/log_prefix.h"
#include "text/jwt.h"
#include "text/json_integer.h"
#include "text/loose_json.h"

// ---- channel data -------------------------------------------------------------

const char* UserIdKeyFor(ChannelID channel) { return ChannelRowFor(channel).userIdKey; }

std::string ChangeServerIdKey(const std::string& text, const std::string& newKey) {
  static constexpr char kKey[] = "server_id=";
  constexpr size_t kKeyLength = sizeof kKey - 1;
  const size_t at = text.find(kKey);
  if (at == std::string::npos) return text;
  if (at != 0 && text[at - 1] != '&') return text;
  return text.substr(0, at) + newKey + text.substr(at + kKeyLength);
}

const char* ChannelSectionName(ChannelID channel) { return ChannelRowFor(channel).configSection; }

bool ChannelConfigValues::Complete() const {
  return !channel.empty() && !gameId.empty() && !gameName.empty() && !pfGameId.empty() && !packageId.empty();
}

std::string TarnoConfigSuffix(const ChannelConfigValues& config) {
  return "&channel=" + config.channel + "&game_id=" + config.gameId + "&game_name=" + config.gameName +
         "&pf_game_id=" + config.pfGameId + "&package_id=" + config.packageId;
}

std::string IqiyiChannelData(const ChannelConfigValues& config, const IqiyiLaunchValues& launch) {
  return "channel=" + config.channel + "&game_id=" + config.gameId + "&game_name=" + config.gameName +
         "&pf_game_id=" + config.pfGameId + "&package_id=" + config.packageId + "&user_id=" + launch.userId +
         "&agent=iqiyi&iqiyi_game_id=" + launch.gameId + "&iqiyi_server_id=" + launch.serverId +
         "&time=" + launch.time + "&sign=" + launch.sign;
}

std::optional<int32_t> ReadIqiyiNumber(const std::string& text) {
  if (text.empty()) return 0;
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<int64_t>(INT32_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
  return static_cast<int32_t>(value);
}

namespace {

std::string PositionText(size_t position) { return std::to_string(static_cast<unsigned long long>(position)); }

// A text member unchanged; any other value as its integer ("uid", "sid", "time").
std::string TextOrInteger(const cJSON* item) {
  if (cJSON_IsString(item)) return item->valuestring;
  if (cJSON_IsNumber(item)) return JsonIntegerText(item);
  return "0";
}

std::string TextOnly(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : std::string(); }

}  // namespace

FeihuoValues ReadFeihuoValues(const std::string& launchText, const InitLogSink& log) {
  FeihuoValues values;
  const size_t keyAt = launchText.find("--parameters=");
  log("Feihuo PC: str.len=" + PositionText(launchText.size()) + " paramKeyPos=" + PositionText(keyAt));
  std::string parameters;
  if (keyAt != std::string::npos) {
    const size_t jsonStart = launchText.find('{', keyAt);
    log("Feihuo PC: jsonStart=" + PositionText(jsonStart));
    if (jsonStart != std::string::npos) parameters = ExtractBraceBlock(launchText, jsonStart);
    log("Feihuo PC: parametersJson len=" + PositionText(parameters.size()) + " raw:" + LogPrefix(parameters));
  }
  if (!parameters.empty()) {
    const std::string fixed = FixJsonQuotes(parameters);
    log("Feihuo PC: parsedJson len=" + PositionText(fixed.size()) + " result:" + LogPrefix(fixed));
    if (fixed.empty()) {
      log("Feihuo PC: failed to fix or parse JSON");
    } else if (CJsonPtr root{cJSON_Parse(fixed.c_str())}; root == nullptr) {
      log("Feihuo PC: failed to parse parameters JSON");
    } else {
      if (const cJSON* item = cJSON_GetObjectItem(root.get(), "uid")) values.uid = TextOrInteger(item);
      if (const cJSON* item = cJSON_GetObjectItem(root.get(), "token")) values.token = TextOnly(item);
      if (const cJSON* item = cJSON_GetObjectItem(root.get(), "sid")) values.sid = TextOrInteger(item);
      if (const cJSON* item = cJSON_GetObjectItem(root.get(), "channel_id")) {
        values.channelId = cJSON_IsNumber(item) ? JsonIntegerText(item) : TextOnly(item);
      }
      if (const cJSON* item = cJSON_GetObjectItem(root.get(), "time")) values.time = TextOrInteger(item);
      if (const cJSON* item = cJSON_GetObjectItem(root.get(), "sign")) values.sign = TextOnly(item);
    }
  }
  log("Feihuo PC: uid=" + LogPrefix(values.uid) + " token=" + LogPrefix(values.token) + " sid=" + LogPrefix(values.sid));
  return values;
}

std::string FeihuoChannelData(const ChannelConfigValues& config, const FeihuoValues& values) {
  return "channel=" + config.channel + "&game_id=" + config.gameId + "&game_name=" + config.gameName +
         "&pf_game_id=" + config.pfGameId + "&package_id=" + config.packageId + "&uid=" + values.uid +
         "&token=" + values.token + "&sid=" + values.sid + "&channel_id=" + values.channelId +
         "&slug=" + config.gameName + "&time=" + values.time + "&sign=" + values.sign;
}

std::optional<std::string> XunleiVipLevel(const std::string& xlData) {
  CJsonPtr payload{DecodeJwtPayload(xlData)};
  const cJSON* vipInfo = cJSON_GetObjectItem(payload.get(), "vip_info");
  const cJSON* level = cJSON_GetObjectItem(vipInfo, "level");
  if (level == nullptr) return std::nullopt;
  return cJSON_IsNumber(level) ? JsonIntegerText(level) : std::string("0");
}

// ---- anti-addiction (iQIYI) -----------------------------------------------------

bool IsMinorOpenHour(int localHour) { return localHour == 20 || localHour == 21; }

namespace {

template <typename... Args>
std::string Format127(const char* format, Args... args) {
  char line[128];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

}  // namespace

AntiAddictionDecision DecideAntiAddiction(int32_t initResult, int localHour) {
  AntiAddictionDecision decision;
  auto& lines = decision.logLines;
  if (initResult == -1) {
    lines.push_back("[防沉迷] 实名认证为成年人，游戏不受限制");
    decision.allowed = true;
  } else if (initResult == -2) {
    lines.push_back("[防沉迷] 未成年人不允许登录（当前不在开放时段或时长已用完）");
  } else if (initResult < 0) {
    lines.push_back("[防沉迷] 实名认证进行中或其他错误，继续流程");
    decision.allowed = true;
  } else {
    lines.push_back(Format127("[防沉迷] 未成年人，剩余游戏时间: %d 分钟", static_cast<int>(initResult)));
    const bool open = IsMinorOpenHour(localHour);
    lines.push_back(Format127("[防沉迷] 当前时间: %02d:00, 是否在开放时段(20:00-22:00): %s", localHour,
                              open ? "是" : "否"));
    if (!open) {
      lines.push_back("[防沉迷] 当前不在开放时间(20:00-22:00)，拒绝登录");
    } else if (initResult > 0) {
      lines.push_back("[防沉迷] 未成年人当次可游戏");
      decision.allowed = true;
    } else {
      lines.push_back("[防沉迷] 今日游戏时长已用完，拒绝登录");
    }
  }
  return decision;
}

// ---- the platform's answer ------------------------------------------------------

InitAnswer ReadInitAnswer(const std::string& answerText) {
  InitAnswer answer;
  answer.root.reset(cJSON_Parse(answerText.c_str()));
  const std::optional<int32_t> code = Int32Value(cJSON_GetObjectItem(answer.root.get(), "code"));
  if (!code) return answer;
  answer.code = *code;
  if (answer.code != 0) {
    answer.kind = InitAnswer::Kind::kRefused;
    answer.msg = TextOnly(cJSON_GetObjectItem(answer.root.get(), "msg"));
    return answer;
  }
  const cJSON* data = cJSON_GetObjectItem(answer.root.get(), "data");
  if (!cJSON_IsObject(data)) return answer;
  answer.kind = InitAnswer::Kind::kSucceeded;
  answer.data = data;
  return answer;
}

std::optional<std::string> BindPhoneUrlBase(const cJSON* data) {
  const cJSON* ext = cJSON_GetObjectItem(data, "ext");
  if (!cJSON_IsObject(ext)) return std::nullopt;
  const cJSON* url = cJSON_GetObjectItem(ext, "bind_phone_url");
  if (!cJSON_IsString(url)) return std::nullopt;
  return std::string(url->valuestring);
}

std::string BindPhoneUrl(const std::string& base, const std::string& userId, const std::string& gameId,
                         const std::string& pfGameId, const std::string& packageId) {
  return base + "&user_id=" + userId + "&game_id=" + gameId + "&pf_game_id=" + pfGameId +
         "&package_id=" + packageId;
}

std::optional<Sdk360InitValues> ReadSdk360InitValues(const cJSON* data) {
  const cJSON* params = cJSON_GetObjectItem(data, "channel_init_params");
  const cJSON* appId = cJSON_GetObjectItem(params, "appid");
  const cJSON* qid = cJSON_GetObjectItem(params, "qid");
  if (!cJSON_IsString(appId) || !cJSON_IsString(qid)) return std::nullopt;
  return Sdk360InitValues{appId->valuestring, qid->valuestring};
}

// ---- the game data of a success ---------------------------------------------------

PrintedGameData PrintGameData(const GameData& data) {
  PrintedGameData printed;
  CJsonPtr object{cJSON_CreateObject()};
  if (object == nullptr) return printed;
  printed.status = PrintedGameData::Status::kNotPrinted;
  const std::pair<const char*, const std::string*> members[] = {
      {"callback_key", &data.callbackKey}, {"server_id", &data.serverId}, {"xunlei_viplv", &data.xunleiVipLv},
      {"channel", &data.channel},          {"client", &data.client}};
  for (const auto& [name, value] : members) {
    if (cJSON_AddStringToObject(object.get(), name, value->c_str()) == nullptr) return printed;
  }
  char* text = cJSON_PrintUnformatted(object.get());
  if (text == nullptr) return printed;
  printed.text = text;
  cJSON_free(text);
  printed.status = PrintedGameData::Status::kPrinted;
  return printed;
}
