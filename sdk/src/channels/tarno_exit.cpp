/*
 * Refuses game names that could steer the launcher path out of the program folder.
 */
#include "channels/tarno_exit.h"

bool IsPlainGameName(const std::wstring& name) {
  if (name.empty() || name.find(L"..") != std::wstring::npos) return false;
  for (wchar_t c : name) {
    if (c == L'\\' || c == L'/' || c == L':' || c < 0x20 || c == 0x7F) return false;
  }
  return true;
}
