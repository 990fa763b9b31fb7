// Text between UTF-8, UTF-16 and the Windows code pages: UTF-8 (or the ANSI
// code page where a file or a peer wants it) inside our code, UTF-16 at the
// system's calls.
//
// The rule for an embedded NUL, the same in every function: the whole length
// is converted, a NUL included (it becomes a NUL of the result). A caller that
// wants a C string's text, up to its first NUL, passes a C string
// (`text.c_str()`, or a `const char*`, whose string_view ends there); a null
// pointer is never a text, the caller tests it.
//
// No text is refused: bytes of a UTF-8 text that are not UTF-8, and a UTF-16
// surrogate without its partner, become U+FFFD; a character a code page lacks
// becomes its default character ('?' in most). Only a text the system cannot
// convert at all (an unknown code page) gives an empty result.
#pragma once

#include <string>
#include <string_view>

namespace base {

std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// `codePage` is a Windows code page number: CP_ACP (the system's ANSI code
// page), CP_THREAD_ACP, CP_UTF8, 936, 1252, ...
std::wstring CodePageToWide(unsigned codePage, std::string_view text);
std::string WideToCodePage(unsigned codePage, std::wstring_view text);

}  // namespace base
