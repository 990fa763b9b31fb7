/*
 * Converts text between UTF-8, UTF-16, the ANSI code page and the C runtime locale. MultiToWide
 * and WideToMulti call the Windows conversion twice: first to get the needed size, then to fill a
 * buffer of that size. Both return an empty string on any failure. A length of -1 makes Windows
 * include the terminating NUL in the result, which the CStr wrappers drop. Public functions that
 * pass an explicit length keep embedded NULs instead.
 */
#include "text/text_convert.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include <windows.h>

namespace {

std::wstring MultiToWide(UINT codePage, const char* text, int length) {
  int n = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
  // A result of zero or less means the text could not be converted, and an empty string stands for
  // that failure.
  if (n <= 0) return {};
  std::wstring out(static_cast<size_t>(n), L'\0');
  n = MultiByteToWideChar(codePage, 0, text, length, out.data(), n);
  if (n <= 0) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string WideToMulti(UINT codePage, const wchar_t* text, int length) {
  int n = WideCharToMultiByte(codePage, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  n = WideCharToMultiByte(codePage, 0, text, length, out.data(), n, nullptr, nullptr);
  if (n <= 0) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

// Converts up to the first NUL and drops the terminator from the result.
std::wstring MultiToWideCStr(UINT codePage, const char* text) {
  std::wstring out = MultiToWide(codePage, text, -1);
  if (!out.empty() && out.back() == L'\0') out.pop_back();
  return out;
}

std::string WideToMultiCStr(UINT codePage, const wchar_t* text) {
  std::string out = WideToMulti(codePage, text, -1);
  if (!out.empty() && out.back() == '\0') out.pop_back();
  return out;
}

}  // namespace

std::wstring Utf8ToWide(const std::string& text) {
  if (text.empty()) return {};
  return MultiToWide(CP_UTF8, text.data(), static_cast<int>(text.size()));
}

std::wstring Utf8ToWideChecked(const std::string& text) {
  if (text.empty()) return {};
  return MultiToWideCStr(CP_UTF8, text.c_str());
}

std::string WideToUtf8Buffered(const std::wstring& text) {
  if (text.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::vector<char> buffer(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, buffer.data(), n, nullptr, nullptr);
  // Building the string from the char pointer stops at the terminator, so the trailing NUL is not
  // kept.
  return std::string(buffer.data());
}

std::string WideCStrToUtf8(const wchar_t* text) {
  if (text == nullptr) return {};
  return WideToMultiCStr(CP_UTF8, text);
}

std::wstring AnsiToWide(const std::string& text) {
  if (text.empty()) return {};
  return MultiToWideCStr(CP_ACP, text.c_str());
}

wchar_t* AnsiToWideArray(const char* text) {
  // A NULL text gives a one-element array holding just the terminator.
  if (text == nullptr) text = "";
  std::wstring wide = MultiToWideCStr(CP_ACP, text);
  wchar_t* out = new wchar_t[wide.size() + 1];
  std::wmemcpy(out, wide.c_str(), wide.size() + 1);
  return out;
}

std::string WideToLocale(std::wstring text) {
  // Assigning c_str back to the string cuts it at its first NUL.
  text = text.c_str();  // up to the first NUL
  if (text.empty()) return {};
  // This sets LC_CTYPE for the whole process to the user's default, and the setting stays after
  // return.
  std::setlocale(LC_CTYPE, "");
  // The buffer has room for four bytes per wide character plus a terminator. The size limit passed
  // to wcstombs leaves that terminator slot free.
  std::vector<char> buffer(text.size() * 4 + 1, '\0');
  size_t n = std::wcstombs(buffer.data(), text.c_str(), buffer.size() - 1);
  // wcstombs returns (size_t)-1 when a character has no form in the locale.
  if (n == static_cast<size_t>(-1)) return {};
  return std::string(buffer.data(), n);
}

std::string WideToAnsi(const std::wstring& text) {
  if (text.empty()) return {};
  return WideToMultiCStr(CP_ACP, text.c_str());
}

std::string EnsureUtf8(const std::string& text) {
  if (IsWellFormedUtf8(text)) return text;
  std::wstring wide = MultiToWideCStr(CP_ACP, text.c_str());
  // An empty result here means the ANSI reading failed, so the original bytes are returned.
  if (wide.empty()) return text;
  std::string utf8 = WideToMultiCStr(CP_UTF8, wide.c_str());
  if (utf8.empty()) return text;
  return utf8;
}
