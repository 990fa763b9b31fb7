/*
 * Path and text helpers: replacing substrings, taking the install folder from an icon path, and
 * telling absolute paths from relative ones.
 */
#include "core/text_replace.h"

void ReplaceAll(std::wstring& text, const std::wstring& from, const std::wstring& to) {
  if (from.empty()) return;  // would never advance
  size_t position = 0;
  while ((position = text.find(from, position)) != std::wstring::npos) {
    text.replace(position, from.size(), to);
    // Skipping the inserted text keeps replacing "a" by "aa" finite: "aa" becomes "aaaa".
    position += to.size();
  }
}

std::wstring InstallDirFromDisplayIcon(std::wstring displayIcon) {
  ReplaceAll(displayIcon, L"/", L"\\");
  const size_t slash = displayIcon.rfind(L'\\');
  if (slash != std::wstring::npos) displayIcon.erase(slash + 1);
  return displayIcon;
}

namespace {
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
}  // namespace

bool IsAbsolutePath(std::wstring_view path) {
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) {
    const wchar_t drive = path[0];
    return (drive >= L'A' && drive <= L'Z') || (drive >= L'a' && drive <= L'z');
  }
  // Two separators followed by a non-separator: "\\server" passes, "\\\x" does not.
  return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}
