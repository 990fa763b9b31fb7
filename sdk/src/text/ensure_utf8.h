// Text a game hands the library may be UTF-8 or the ANSI code page; inside
// the library it is UTF-8. (The conversions themselves: base/text_convert.h.)
#pragma once

#include <string>

// The text unchanged when it is well-formed UTF-8, else its text up to the
// first NUL read as ANSI and converted to UTF-8 (unchanged when that yields
// nothing).
std::string EnsureUtf8(const std::string& text);
