/*
 * Reads one REG_SZ value in two queries, the first for its byte count and the second into a buffer
 * of that size, then converts it from UTF-16 to the ANSI code page.
 */
#include "platform_api/registry_value.h"

#include "base/text_convert.h"
#include "base/unique_any.h"

std::string ReadRegSzAsAnsi(HKEY root, const wchar_t* subkey, const wchar_t* name, REGSAM view) {
  base::unique_hkey key;
  if (RegOpenKeyExW(root, subkey, 0, KEY_READ | view, key.put()) != ERROR_SUCCESS) return {};
  DWORD type = 0;
  // The starting value is overwritten: with no buffer, the first query writes the value's byte
  // count here.
  DWORD size = 2048;
  if (RegQueryValueExW(key.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return {};
  // The count is rounded down to whole characters, so an odd count of 7 bytes gives 3 characters.
  std::wstring value(size / sizeof(wchar_t), L'\0');
  // The buffer's own size, so an odd byte count cannot write past it.
  DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  // If the value grew between the two queries, this query fails and the result is "".
  if (RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  // c_str stops at the first NUL, which also drops any terminator stored with the value.
  return base::WideToCodePage(CP_ACP, value.c_str());
}
