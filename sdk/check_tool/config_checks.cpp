/*
 * Decides which config keys a channel needs, and whether each value read is usable or still the
 * template's placeholder. CheckValue is the entry point. It sorts out missing and empty values
 * first, then sends api_url and token_key to their own checks, and compares every other key whole
 * with its placeholder. CheckApiUrl accepts only a scheme followed by a bare host[:port], checked
 * by IsHostAndPort. It reports trailing slashes as a note, not a fault.
 */
#include "config_checks.h"

#include "channels/channel_section.h"
#include "channels/channel_table.h"
#include "platform_api/token_format.h"
#include "session/config_values.h"

namespace {

struct Placeholder {
  const char* key;
  const char* placeholder;
};

// The placeholders of sdk/config/QOSdk_config.ini (a test holds the two in step).
constexpr Placeholder kPlaceholders[] = {
    {"api_url", "PLATFORM_API_HOST"}, {"token_key", "TOKEN_KEY_11"}, {"channel", "CHANNEL_NAME"},
    {"game_id", "GAME_ID"},           {"game_name", "GAME_NAME"},    {"pf_game_id", "PF_GAME_ID"},
    {"package_id", "PACKAGE_ID"},
};

ValueCheck Invalid(std::string why) { return {ValueVerdict::kInvalid, std::move(why)}; }

bool IsHostCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// "host" or "host:port" (a name, an IPv4 address or a bracketed IPv6 address;
// port 1 to 65535).
bool IsHostAndPort(std::string_view text) {
  std::string_view host = text;
  std::string_view port;
  // Bracketed form: at least two characters between the brackets, only hex digits, colons and dots
  // inside, and after "]" either nothing or ":port". Examples: "[::1]" passes, "[1]" fails.
  if (!text.empty() && text[0] == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos || close < 3) return false;
    for (char c : text.substr(1, close - 1)) {
      if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.')) {
        return false;
      }
    }
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty() && rest[0] != ':') return false;
    if (!rest.empty()) port = rest.substr(1);
    if (!rest.empty() && port.empty()) return false;
  } else {
    // Otherwise the first colon splits the host from the port. The host must be non-empty, must
    // not start with a dot or hyphen, and may hold only letters, digits, hyphens and dots.
    // Examples: "example.org:8080" passes, "host:" fails.
    const size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
      host = text.substr(0, colon);
      port = text.substr(colon + 1);
      if (port.empty()) return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host) {
      if (!IsHostCharacter(c)) return false;
    }
  }
  // At most five digits are allowed, which keeps the sum well within long. An empty port means
  // none was given and passes. "0" and "70000" fail the range.
  if (port.size() > 5) return false;
  long number = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return port.empty() || (number >= 1 && number <= 65535);
}

}  // namespace

std::vector<NeededKey> NeededKeys(ChannelID channel) {
  // The two [setting] keys come first. A channel without its own section (ChannelSectionName
  // returns null) needs nothing more.
  std::vector<NeededKey> keys = {{"setting", "api_url"}, {"setting", "token_key"}};
  if (const char* section = ChannelSectionName(channel)) {
    for (const char* key : kChannelSectionKeys) keys.push_back({section, key});
  }
  return keys;
}

std::string_view TemplatePlaceholder(std::string_view key) {
  for (const Placeholder& entry : kPlaceholders) {
    if (key == entry.key) return entry.placeholder;
  }
  return {};
}

ValueCheck CheckApiUrl(const std::string& value) {
  // The placeholder here is only the host part of the template's address, so it is searched for
  // anywhere in the value rather than compared whole.
  if (value.find(TemplatePlaceholder("api_url")) != std::string::npos) {
    return {ValueVerdict::kPlaceholder, std::string(TemplatePlaceholder("api_url"))};
  }
  // Windows takes the rest of the line as the value, a comment there included.
  const size_t comment = value.find_first_of(";#");
  if (comment != std::string::npos) {
    return Invalid("holds an inline comment (\"" + value.substr(comment, 40) +
                   "\"): Windows reads the whole rest of the line as the value; put the comment on a line of its own");
  }
  std::string_view rest = value;
  if (rest.substr(0, 7) == "http://") {
    rest.remove_prefix(7);
  } else if (rest.substr(0, 8) == "https://") {
    rest.remove_prefix(8);
  } else {
    return Invalid("does not start with http:// or https://");
  }
  // Trailing slashes pass only if the rest is a bare host[:port]. That gives kOk (ValueCheck's
  // default) with a note. Anything else falls through to the full check and is rejected.
  if (!rest.empty() && rest.back() == '/') {
    std::string_view bare = rest;
    while (!bare.empty() && bare.back() == '/') bare.remove_suffix(1);
    if (IsHostAndPort(bare)) {
      ValueCheck check;
      check.note = "[setting] api_url ends in a slash, which the library drops: it uses " +
                   WithoutTrailingSlashes(value);
      return check;
    }
  }
  if (!IsHostAndPort(rest)) return Invalid("is not of the form http(s)://host[:port] (no path, query, user or blank)");
  return {};
}

ValueCheck CheckTokenKey(const std::string& value) {
  // Only an exact match counts as the placeholder. why then holds the template's text, never a
  // real key.
  if (value == TemplatePlaceholder("token_key")) return {ValueVerdict::kPlaceholder, value};
  if (IsUsableTokenKey(value)) return {};
  for (char c : value) {
    // Neither message includes the value itself: the first names the character range, the second
    // only the length.
    if (c < 0x20 || c > 0x7E) return Invalid("holds characters outside printable ASCII; it must be 11 ASCII characters");
  }
  return Invalid("has " + std::to_string(value.size()) + " characters; it must be " +
                 std::to_string(kTokenKeyLength) + " ASCII characters");
}

ValueCheck CheckValue(std::string_view section, std::string_view key, const std::optional<std::string>& value) {
  // Missing (nullopt) is kept apart from empty. A key with no placeholder is kOk once non-empty.
  if (!value) return {ValueVerdict::kMissing, {}};
  if (value->empty()) return {ValueVerdict::kEmpty, {}};
  if (section == "setting" && key == "api_url") return CheckApiUrl(*value);
  if (section == "setting" && key == "token_key") return CheckTokenKey(*value);
  const std::string_view placeholder = TemplatePlaceholder(key);
  if (!placeholder.empty() && *value == placeholder) return {ValueVerdict::kPlaceholder, std::string(placeholder)};
  return {};
}
