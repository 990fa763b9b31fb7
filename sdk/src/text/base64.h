// Base64 encoding over a given 64-character alphabet (no Windows call).
#pragma once

#include <string>

inline constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr char kBase64UrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Groups of three bytes become four characters; a last group of one or two
// bytes becomes two or three characters, followed by "=" up to four when pad.
std::string EncodeBase64(const std::string& bytes, const char* alphabet, bool pad);
