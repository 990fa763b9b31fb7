/*
 * Converts between UTF-16 and Windows code pages in two passes. The first call, with the source
 * length passed as -1, measures the output including the terminator. The second call writes into a
 * 260-unit stack buffer, or into a heap buffer when the text is longer. Empty input and any failed
 * call both give an empty result.
 */
#include "core/code_page.h"

#include <windows.h>

#include <memory>

namespace {

constexpr int kStackUnits = 260;

std::wstring Widen(UINT codePage, const std::string& text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(codePage, 0, text.c_str(), -1, nullptr, 0);
  if (length <= 0) return {};
  wchar_t stackBuffer[kStackUnits];
  std::unique_ptr<wchar_t[]> heapBuffer;
  wchar_t* buffer = stackBuffer;
  // `length` already counts the terminator, so a stack result is at most 259 units plus its null;
  // anything longer goes to the heap.
  if (length >= kStackUnits) {
    heapBuffer.reset(new wchar_t[length + 1]);
    buffer = heapBuffer.get();
  }
  if (MultiByteToWideChar(codePage, 0, text.c_str(), -1, buffer, length + 1) <= 0) return {};
  // Built from the null-terminated buffer, so the result ends where the input's own text ended.
  return std::wstring(buffer);
}

}  // namespace

std::wstring AnsiToUnicode(const std::string& text) { return Widen(CP_ACP, text); }

std::wstring Utf8ToUnicode(const std::string& text) { return Widen(CP_UTF8, text); }

std::string UnicodeToMultiByte(unsigned codePage, const std::wstring& text) {
  if (text.empty()) return {};
  const int length = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  char stackBuffer[kStackUnits];
  std::unique_ptr<char[]> heapBuffer;
  char* buffer = stackBuffer;
  if (length >= kStackUnits) {
    heapBuffer.reset(new char[length + 1]);
    buffer = heapBuffer.get();
  }
  if (WideCharToMultiByte(codePage, 0, text.c_str(), -1, buffer, length + 1, nullptr, nullptr) <= 0) return {};
  return std::string(buffer);
}
