// UTF-8 and UTF-16 text without any Windows call.
#pragma once

#include <string>

// The well-formedness test of EnsureUtf8: lead bytes C2-DF, E0-EF, F0-F4 with
// 1, 2 or 3 continuation bytes 80-BF. Overlong three- and four-byte forms,
// encoded surrogates and code points above U+10FFFF are not looked for.
bool IsWellFormedUtf8(const std::string& text);

// UTF-16 to UTF-8 of the whole string. Never throws: a lone surrogate becomes
// U+FFFD.
std::string WStringToUtf8(const std::wstring& text);
