// The checks of the values in QOSdk_config.ini that a channel needs: which keys,
// and whether each value is usable or a template placeholder left in. No
// Windows call.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_rules.h"

enum class ValueVerdict {
  kOk,
  kMissing,      // no such key (or no such section)
  kEmpty,        // the key is there without a value
  kPlaceholder,  // the template's placeholder is still in
  kInvalid,      // a value the library cannot use
};

struct ValueCheck {
  ValueVerdict verdict = ValueVerdict::kOk;
  std::string why;   // kPlaceholder: the placeholder; kInvalid: what is wrong (English)
  std::string note;  // kOk: what the library makes of the value, when it changes it (English)
};

struct NeededKey {
  const char* section;
  const char* key;
};

// The keys the library reads for a channel: api_url and token_key of
// [setting], then the five of the channel's own section when it has one.
std::vector<NeededKey> NeededKeys(ChannelID channel);

// One value as read (nullopt: the key is missing). token_key's value never
// enters `why`.
ValueCheck CheckValue(std::string_view section, std::string_view key, const std::optional<std::string>& value);

// The parts of the check CheckValue is made of.
ValueCheck CheckApiUrl(const std::string& value);
ValueCheck CheckTokenKey(const std::string& value);

// The template's placeholder for a key ("" when the template has none), as
// sdk/config/QOSdk_config.ini writes it; for api_url the host part.
std::string_view TemplatePlaceholder(std::string_view key);
