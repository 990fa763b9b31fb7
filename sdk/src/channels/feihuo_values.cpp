/*
 * Pulls the Feihuo launch values out of the launch text and joins them into a query-style channel
 * data text. ReadFeihuoValues finds the first "{" after "--parameters=" and cuts out its brace
 * block. It repairs the quotes with FixJsonQuotes, parses the result with cJSON and copies the six
 * known members. Any failed step leaves the defaults and writes a log line saying why.
 * FeihuoChannelData then appends the values as &key=value pairs after the config section's own
 * pairs.
 */
#include "channels/feihuo_values.h"

#include "session/log_prefix.h"
#include "text/cjson_ptr.h"
#include "text/json_integer.h"
#include "text/loose_json.h"

namespace {

// The cast to unsigned long long lets std::to_string take any size_t. A missing key (npos)
// therefore shows in the log as the largest size_t value.
std::string PositionText(size_t position) { return std::to_string(static_cast<unsigned long long>(position)); }

// A text member unchanged; any other value as its integer ("uid", "sid", "time").
std::string TextOrInteger(const cJSON* item) {
  if (cJSON_IsString(item)) return item->valuestring;
  if (cJSON_IsNumber(item)) return JsonIntegerText(item);
  // Any other member type, such as a boolean, null, array or object, gives "0".
  return "0";
}

// A member that is not text gives an empty string, so a numeric token or sign is dropped.
std::string TextOnly(const cJSON* item) { return cJSON_IsString(item) ? item->valuestring : std::string(); }

}  // namespace

FeihuoValues ReadFeihuoValues(const std::string& launchText, const std::function<void(const std::string&)>& log) {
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
  // parameters stays empty when the key or the opening brace is missing, or when ExtractBraceBlock
  // returns nothing. In that case every value keeps its default.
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
        // Unlike uid, sid and time, a channel_id that is neither number nor text gives "" rather
        // than "0".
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
  // Values are joined as they stand, with no encoding. For example, uid 42 with default sid gives
  // "...&uid=42&token=&sid=1&channel_id=&slug=<gameName>&time=&sign=".
  return ChannelSectionPairs(config) + "&uid=" + values.uid +
         "&token=" + values.token + "&sid=" + values.sid + "&channel_id=" + values.channelId +
         "&slug=" + config.gameName + "&time=" + values.time + "&sign=" + values.sign;
}
