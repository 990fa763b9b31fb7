// The make_order request and the reading of its answer (no Windows call).
#pragma once

#include <cstdint>
#include <string>

#include "cJSON.h"
#include "platform_api/platform_answer.h"
#include "text/cjson_ptr.h"

// The request object: the pairs of commonText (the common fields and the
// channel data) as strings, then every member of the order in its order, each
// value as one string in its pair-text form (a value holding "&" stays one
// value). A name in both keeps both members, the common one first. With
// hallOrderExt (the hall's row) the hall's "ext" text goes last. NULL only
// when the object cannot be made.
CJsonPtr BuildMakeOrderRequest(const std::string& commonText, const cJSON* order, bool hallOrderExt);

// The hall's ext object as compact JSON, from the request's string members:
// openid (from id), openkey (from key), pf ("qqgame" when empty), pfkey,
// count, product_url, product_name, product_desc; empty ones left out.
std::string BuildHallOrderExt(const cJSON* request);

// What the platform's answer to make_order says.
enum class MakeOrderOutcome {
  kUnreadable,  // no answer, not JSON, no numeric code, or success without object data
  kRefused,     // code != 0: its code and msg go to the game
  kMade,        // code 0 with object data
};
MakeOrderOutcome ClassifyMakeOrderAnswer(const PlatformAnswer& answer);
