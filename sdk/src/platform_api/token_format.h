// The two opaque tokens handed to the game at initialisation: the QQ Game hall
// extension token and the callback key. Their receivers rebuild them the same
// way, so field order, escaping, cipher and encoding are fixed. No Windows
// call: the key is passed in (tokens.h reads it from the configuration).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every "\" doubled, then every "," written as ".\."; joined by ",".
std::string JoinTokenFields(const std::vector<std::string>& fields);

// Standard base64 ("+/" alphabet) with "=" padding.
std::string Base64Encode(const std::string& bytes);

inline constexpr size_t kTokenKeyLength = 11;

// Exactly 11 printable ASCII characters.
bool IsUsableTokenKey(std::string_view tokenKey);

// Adds key byte (n + i - 1) mod n to byte i, modulo 256: byte 0 takes the
// key's last character, byte 1 its first. An empty key leaves the text as is.
std::string AddTokenKey(const std::string& text, std::string_view tokenKey);

// Join, add the key, base64, then "+" to "-" and "/" to "_" (padding kept).
std::string MakeToken(const std::vector<std::string>& fields, std::string_view tokenKey);

// "" when both are empty; otherwise the token over (id, key).
std::string BuildQQGameExtToken(const std::string& id, const std::string& key, std::string_view tokenKey);
