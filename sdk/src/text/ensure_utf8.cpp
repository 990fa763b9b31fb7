/*
 * Returns the text as UTF-8, converting from the ANSI code page only when its bytes are not
 * already well-formed UTF-8.
 */
#include "text/ensure_utf8.h"

#include <windows.h>

#include "base/text_convert.h"
#include "text/utf8.h"

std::string EnsureUtf8(const std::string& text) {
  if (IsWellFormedUtf8(text)) return text;
  const std::wstring wide = base::CodePageToWide(CP_ACP, text.c_str());
  // An empty conversion keeps the original bytes rather than losing the text.
  if (wide.empty()) return text;
  std::string utf8 = base::WideToUtf8(wide);
  if (utf8.empty()) return text;
  return utf8;
}
