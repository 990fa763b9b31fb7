// The keyless scrambling of the platform API: request bodies going out, the
// "data" member of answers coming back. Both ride on URL-safe base64. No
// Windows call, so it also builds natively for fuzzing.
#pragma once

#include <string>

// Base64 with the URL- and file-name-safe alphabet ("-" and "_"), no padding.
std::string Base64UrlEncode(const std::string& bytes);

// Lenient decoder: every byte outside the alphabet ("=", "+", "/", blanks,
// line ends, ...) is skipped; bits left over at the end are dropped.
std::string Base64UrlDecode(const std::string& text);

// Base64UrlEncode(biz) + ts, cut into alternating short and long pieces that
// are put back as: uncut rest, long pieces, short pieces. Same length as the
// combined text; unchanged below 12 characters; empty when ts is empty.
std::string ScrambleBody(const std::string& biz, const std::string& ts);

// Restores the "d" member of a scrambled answer (a different scheme from
// ScrambleBody): the text rotated tail first, ts's length dropped, decoded.
std::string UnscrambleData(const std::string& d, const std::string& ts);

// Keeps ASCII letters, digits and "-._~"; every other byte becomes %XX (upper
// case hexadecimal).
std::string UrlEncodeUnreserved(const std::string& text);
