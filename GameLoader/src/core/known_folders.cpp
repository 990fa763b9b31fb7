/*
 * Returns folder paths without a trailing backslash. The module folder comes from
 * base::ModuleFolder with its last character dropped. The shell folders come from
 * SHGetSpecialFolderPathW into a MAX_PATH buffer and are empty on failure.
 */
#include "core/known_folders.h"

#include <windows.h>
#include <shlobj.h>

#include "base/module_path.h"

namespace {

std::wstring SpecialFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  // FALSE means a missing folder is not created, so it yields an empty result.
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
  return path;
}

}  // namespace

std::wstring GetModuleDir() {
  std::wstring dir = base::ModuleFolder(nullptr);
  // Drops the final character; an empty result stays empty.
  if (!dir.empty()) dir.pop_back();
  return dir;
}

std::wstring GetDesktopDir() { return SpecialFolder(CSIDL_DESKTOPDIRECTORY); }
std::wstring GetProgramFilesX86Dir() { return SpecialFolder(CSIDL_PROGRAM_FILESX86); }
std::wstring GetLocalAppDataDir() { return SpecialFolder(CSIDL_LOCAL_APPDATA); }
