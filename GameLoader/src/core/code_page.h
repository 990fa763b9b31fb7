// Conversions between UTF-16 and the Windows code pages.
#pragma once
#include <string>

// System ANSI code page (CP_ACP) to UTF-16; empty on failure.
std::wstring AnsiToUnicode(const std::string& text);
// UTF-16 to `codePage`; characters it lacks become its default character.
std::string UnicodeToMultiByte(unsigned codePage, const std::wstring& text);
// UTF-8 to UTF-16; empty on failure.
std::wstring Utf8ToUnicode(const std::string& text);
