#include "session/config_file.h"

#include <vector>

#include "base/text_convert.h"
#include "session/config_reads.h"
#include "session/system_helpers.h"

namespace {

std::wstring ModuleFolder(HMODULE module) {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return {};
  std::wstring p(path, n);
  size_t slash = p.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  return p.substr(0, slash + 1);
}

HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

}  // namespace

std::vector<std::wstring> SettingFiles(const std::wstring& libraryFolder, const std::wstring& programFolder) {
  std::vector<std::wstring> files;
  for (const std::wstring* folder : {&libraryFolder, &programFolder}) {
    if (!folder->empty()) files.push_back(*folder + kConfigFileName);
  }
  return files;
}

std::wstring ReadSettingFrom(const std::wstring& file, const wchar_t* key) {
  if (!FileExistsW(file)) return {};
  std::vector<wchar_t> buf(4096);
  DWORD n = ReadConfigValue(file, L"setting", key, buf.data(), static_cast<DWORD>(buf.size()));
  return std::wstring(buf.data(), n);
}

std::string ReadSettingIn(const std::wstring& libraryFolder, const std::wstring& programFolder, const wchar_t* key) {
  for (const std::wstring& file : SettingFiles(libraryFolder, programFolder)) {
    std::wstring value = ReadSettingFrom(file, key);
    if (!value.empty()) return base::WideToUtf8(value);
  }
  return {};
}

std::wstring LibraryFolder() { return ModuleFolder(OwnModule()); }

std::wstring ProgramFolder() { return ModuleFolder(nullptr); }

std::wstring CurrentFolder() {
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring dir(n, L'\0');
  n = GetCurrentDirectoryW(n, dir.data());
  dir.resize(n);
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  return dir;
}

int ReadDebugSetting(const std::wstring& folder) {
  std::wstring file = folder + kConfigFileName;
  if (!FileExistsW(file)) return -1;
  return static_cast<int>(GetPrivateProfileIntW(L"setting", L"debug", 0, file.c_str()));
}

bool ReadDebugSwitch(HMODULE module) {
  const std::wstring library = ModuleFolder(module);
  if (!library.empty()) {
    const int value = ReadDebugSetting(library);
    if (value >= 0) return value == 1;
  }
  const std::wstring program = ModuleFolder(nullptr);
  if (program.empty()) return false;
  // The library usually sits beside the game: that file was just read (or
  // looked for), and this runs inside every load.
  if (CompareStringOrdinal(program.c_str(), -1, library.c_str(), -1, TRUE) == CSTR_EQUAL) return false;
  return ReadDebugSetting(program) == 1;
}

std::string ReadSetting(const wchar_t* key) { return ReadSettingIn(LibraryFolder(), ProgramFolder(), key); }
