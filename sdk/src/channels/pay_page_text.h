// The pure parts of the pay page presentation, for the flow and the drivers:
// the pay page parameters, the hall's pay object and dialog command, amounts
// (no Windows call).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "cJSON.h"
#include "text/cjson_ptr.h"

// The make_order data's "ext": a string holding a JSON object with a string
// "url_params". `problem` says what is wrong when params is NULL.
struct PayPageParams {
  CJsonPtr params;
  std::string urlParams;
  std::string problem;
};
PayPageParams ReadPayPageParams(const cJSON* data);

// Amount in fen as yuan text: 1000 -> "10", 1050 -> "10.5", 1005 -> "10.05";
// negative amounts count as 0.
std::string fenToYuan(int amount);

// The micro client's pay URL: "chid=2" after "?", or after "&" when the URL
// has a query already.
std::string AppendMicroClientChid(const std::string& url);

// The hall's pay object: action "buy", then sandbox, appid (channel_appid),
// goodstokenurl (url_params) from the parameters and openid (id), openkey
// (key) from the channel data, each only when present, copied with its type.
CJsonPtr BuildHallPayObject(const cJSON* params, const cJSON* channelData);

// The hall's embedded dialog command for its pay page on `host`, with the
// URI-encoded pay object as the param value. UTF-8, no length limit.
std::string BuildHallPayCommand(const std::string& host, const std::string& encodedPayObject);

// An order's amount in fen as a channel's client takes it: a number rounded
// (+0.5, cut toward zero), a string read with atol. Nothing when it is of
// another type or outside the int range.
std::optional<int> RoundedAmountFen(const cJSON* amount);

// 360 order amount in fen: a string read with atof, a number as it is, cut
// toward zero. Nothing for another type or a value outside 32 bits.
std::optional<int32_t> Sdk360AmountFen(double value);

// An id from the answer as text: a string as it is, a number in pair-text
// form; nothing for a missing id or another type.
std::optional<std::string> PayIdText(const cJSON* item);
