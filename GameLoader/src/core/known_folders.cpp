#include "core/known_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace {

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
  return path;
}

}  // namespace

std::wstring GetModuleDir() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0) return {};
  std::wstring dir(path, length);
  const size_t slash = dir.rfind(L'\\');
  if (slash != std::wstring::npos) dir.erase(slash);
  return dir;
}

std::wstring GetDesktopDir() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY); }
std::wstring GetProgramFilesX86Dir() { return SpecialFolder(CSIDL_PROGRAM_FILESX86); }
std::wstring GetLocalAppDataDir() { return SpecialFolder(CSIDL_LOCAL_APPDATA); }
