/*
 * Pure helpers for the pay step. They read the pay page parameters from the order data, turn fen
 * amounts into yuan text or bounded integers, and build the hall's pay object and dialog command.
 * Results are plain strings, optionals and owned cJSON trees.
 */
#include "channels/pay_page_text.h"

#include <cmath>
#include <climits>
#include <cstdlib>

#include "text/query_json.h"

// Each check stops at the first fault and leaves params NULL. For example, an ext of
// {"url_params":"a=1"} gives urlParams "a=1" and params owning the parsed object.
PayPageParams ReadPayPageParams(const cJSON* data) {
  PayPageParams result;
  const cJSON* ext = cJSON_GetObjectItem(data, "ext");
  if (ext == nullptr) {
    result.problem = "no ext";
    return result;
  }
  if (!cJSON_IsString(ext) || ext->valuestring == nullptr) {
    result.problem = "ext is not a string";
    return result;
  }
  CJsonPtr params(cJSON_Parse(ext->valuestring));
  if (!cJSON_IsObject(params.get())) {
    result.problem = "ext is not a JSON object";
    return result;
  }
  const cJSON* url = cJSON_GetObjectItem(params.get(), "url_params");
  if (!cJSON_IsString(url) || url->valuestring == nullptr) {
    result.problem = "no url_params";
    return result;
  }
  result.urlParams = url->valuestring;
  result.params = std::move(params);
  return result;
}

std::string fenToYuan(int amount) {
  if (amount < 0) amount = 0;
  std::string text = std::to_string(amount / 100);
  const int cents = amount % 100;
  if (cents != 0) {
    // For 1005, cents 5 gives the digits '0','5', so "10" becomes "10.05". For 1050, cents 50
    // gives '5','0' and the trailing zero is dropped, giving "10.5".
    const char digits[] = {static_cast<char>('0' + cents / 10), static_cast<char>('0' + cents % 10)};
    text += '.';
    text += digits[0];
    if (digits[1] != '0') text += digits[1];
  }
  return text;
}

std::string AppendMicroClientChid(const std::string& url) {
  return url + (url.find('?') == std::string::npos ? "?" : "&") + "chid=2";
}

CJsonPtr BuildHallPayObject(const cJSON* params, const cJSON* channelData) {
  CJsonPtr object(cJSON_CreateObject());
  if (!object) return nullptr;
  cJSON_AddStringToObject(object.get(), "action", "buy");
  const struct {
    const char* name;
    const cJSON* source;
  } members[] = {
      {"sandbox", cJSON_GetObjectItem(params, "sandbox")},
      {"appid", cJSON_GetObjectItem(params, "channel_appid")},
      {"goodstokenurl", cJSON_GetObjectItem(params, "url_params")},
      {"openid", cJSON_GetObjectItem(channelData, "id")},
      {"openkey", cJSON_GetObjectItem(channelData, "key")},
  };
  for (const auto& member : members) {
    if (member.source == nullptr) continue;
    // Deep copies, so the returned object owns its members and the callers keep their trees. A
    // missing source or a failed copy simply leaves that member out.
    if (cJSON* copy = cJSON_Duplicate(member.source, true)) cJSON_AddItemToObject(object.get(), member.name, copy);
  }
  return object;
}

std::string BuildHallPayCommand(const std::string& host, const std::string& encodedPayObject) {
  return "qqgameprotocol:///openembedwebdialog Caption=支付 Width=800 Height=680 New=1 Url=https://" + host +
         "/midaspay/?param=" + encodedPayObject;
}

std::optional<int> RoundedAmountFen(const cJSON* amount) {
  if (cJSON_IsString(amount)) {
    const long value = std::atol(amount->valuestring != nullptr ? amount->valuestring : "");
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
  }
  if (cJSON_IsNumber(amount)) {
    // Rounds half up for positive values: 12.5 gives 13 and 12.4 gives 12. A NaN fails the range
    // check and gives nothing.
    const double rounded = std::trunc(amount->valuedouble + 0.5);
    if (!(rounded >= INT_MIN && rounded <= INT_MAX)) return std::nullopt;
    return static_cast<int>(rounded);
  }
  return std::nullopt;
}

std::optional<int32_t> Sdk360AmountFen(double value) {
  // No rounding here, unlike RoundedAmountFen: 99.9 gives 99 and -3.7 gives -3.
  const double cut = std::trunc(value);
  if (!(cut >= INT32_MIN && cut <= INT32_MAX)) return std::nullopt;
  return static_cast<int32_t>(cut);
}

std::optional<std::string> PayIdText(const cJSON* item) {
  if (cJSON_IsString(item) && item->valuestring != nullptr) return std::string(item->valuestring);
  if (cJSON_IsNumber(item)) return QueryValueText(item);
  return std::nullopt;
}
