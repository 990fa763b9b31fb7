// The tokens with the key configured for this deployment ([setting] token_key
// of QOSdk_config.ini). The key is never built in: without a usable one the
// tokens stay empty.
#pragma once

#include <string>
#include <string_view>

// The configured key when it is 11 printable ASCII characters; otherwise ""
// after one log line that does not show the value.
std::string ConfiguredTokenKey();

// The key as given when usable; otherwise "" after that log line.
std::string CheckedTokenKey(const std::string& configured);

// The token over the twelve fields: first, channel, game id, game name, pf game
// id, package id, device id, computer name, version, version again, OS name,
// extension token. The session supplies the ones not passed in.
std::string BuildCallbackKey(const std::string& first, const std::string& computerName, const std::string& osName,
                             const std::string& extToken, std::string_view tokenKey);

// With the configured key; "" without a usable one (see token_format.h for
// the extension token).
std::string BuildQQGameExtToken(const std::string& id, const std::string& key);
std::string BuildCallbackKey(const std::string& first, const std::string& computerName, const std::string& osName,
                             const std::string& extToken);
