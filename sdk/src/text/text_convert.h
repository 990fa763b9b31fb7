// Conversions between UTF-8, UTF-16, the ANSI code page and the C runtime's
// locale encoding. UTF-8 inside the library; UTF-16 only at the edges.
#pragma once

#include <string>

#include "text/utf8.h"

std::wstring Utf8ToWide(const std::string& text);         // whole length, NULs kept
std::wstring Utf8ToWideChecked(const std::string& text);  // up to the first NUL
std::string WideToUtf8Buffered(const std::wstring& text); // up to the first NUL
std::string WideCStrToUtf8(const wchar_t* text);          // NULL gives ""
std::wstring AnsiToWide(const std::string& text);         // up to the first NUL
wchar_t* AnsiToWideArray(const char* text);               // new[]; free with delete[]
std::string WideToLocale(std::wstring text);              // C runtime locale, up to the first NUL
std::string WideToAnsi(const std::wstring& text);         // up to the first NUL

// The text unchanged when it is well-formed UTF-8, else read as ANSI and
// converted to UTF-8 (unchanged when that yields nothing).
std::string EnsureUtf8(const std::string& text);
