// Whether a text is UTF-8, without any Windows call. (Conversions between
// UTF-8 and UTF-16: base/text_convert.h.)
#pragma once

#include <string>

// The well-formedness test of EnsureUtf8: lead bytes C2-DF, E0-EF, F0-F4 with
// 1, 2 or 3 continuation bytes 80-BF. Overlong three- and four-byte forms,
// encoded surrogates and code points above U+10FFFF are not looked for.
bool IsWellFormedUtf8(const std::string& text);
