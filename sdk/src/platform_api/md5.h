// The MD5 message digest (RFC 1321), used for the device id. No Windows call.
#pragma once

#include <string>

// The digest of the bytes of `text` up to its NUL, as 32 lower-case hex digits.
// NULL counts as the empty text.
std::string Md5Hex(const char* text);
