#include "base/text_convert.h"

#include <windows.h>

#include <climits>

namespace base {

// Each conversion asks the system for the result's length, then fills a
// buffer of that length: a text of any length, and no cut at a NUL.
std::wstring CodePageToWide(unsigned codePage, std::string_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (units <= 0) return {};
  std::wstring out(static_cast<size_t>(units), L'\0');
  const int written = MultiByteToWideChar(codePage, 0, text.data(), length, out.data(), units);
  if (written <= 0) return {};
  out.resize(static_cast<size_t>(written));
  return out;
}

std::string WideToCodePage(unsigned codePage, std::wstring_view text) {
  if (text.empty() || text.size() > INT_MAX) return {};
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string out(static_cast<size_t>(bytes), '\0');
  const int written = WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
  if (written <= 0) return {};
  out.resize(static_cast<size_t>(written));
  return out;
}

std::wstring Utf8ToWide(std::string_view text) { return CodePageToWide(CP_UTF8, text); }

std::string WideToUtf8(std::wstring_view text) { return WideToCodePage(CP_UTF8, text); }

}  // namespace base
