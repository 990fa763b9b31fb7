/*
 * Finds QOSdk_config.ini for each reader, which look in different folders. Settings come from the
 * library's folder, then the program's. The channel word comes from the current folder, then the
 * program's, and the exit game name from the current folder, else the program's. The debug switch
 * comes from the library's folder, then the program's. Paths are compared ordinally and
 * case-insensitively, and AddPathOnce keeps each file once.
 */
#include "session/config_file.h"

#include <vector>

#include "base/module_path.h"
#include "base/text_convert.h"
#include "session/config_reads.h"
#include "session/debug_log.h"
#include "session/system_helpers.h"

namespace {

// Asks for the module holding OwnModule's own code, which is this library rather than the
// executable; the unchanged-refcount flag means no FreeLibrary is owed. On failure module is NULL,
// and LibraryFolder then gives what ProgramFolder gives.
HMODULE OwnModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&OwnModule), &module);
  return module;
}

bool Exists(const std::wstring& path) { return FileExistsW(LongPathForm(path)); }

// What GetPrivateProfileIntW makes of a value: leading blanks, a sign and the
// decimal digits that follow ("1abc" is 1, "abc" 0).
int ProfileInt(const std::wstring& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'-' || text[i] == L'+')) negative = text[i++] == L'-';
  unsigned value = 0;
  for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) value = value * 10 + (text[i] - L'0');
  // Unsigned arithmetic wraps instead of overflowing: "-5" gives 0u - 5, back to -5 as int, and
  // "4294967297" wraps to 1.
  return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

bool SamePath(const std::wstring& a, const std::wstring& b) {
  // Ordinal and case-insensitive, without locale rules: "C:\Game\" equals "c:\game\", but
  // "C:\Game" and "C:\Game\" differ.
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Empty paths are never added, and a path equal to a known one up to case is dropped; the first
// spelling is kept.
void AddPathOnce(std::vector<std::wstring>& paths, const std::wstring& path) {
  if (path.empty()) return;
  for (const std::wstring& known : paths) {
    if (SamePath(known, path)) return;
  }
  paths.push_back(path);
}


std::wstring LibraryFolder() { return base::ModuleFolder(OwnModule()); }

std::wstring ProgramFolder() { return base::ModuleFolder(nullptr); }

std::wstring CurrentFolder() {
  // Called with no buffer, the first call returns the size needed including the NUL; the second
  // returns the length without it, so resize drops the terminator.
  DWORD n = GetCurrentDirectoryW(0, nullptr);
  if (n == 0) return {};
  std::wstring dir(n, L'\0');
  n = GetCurrentDirectoryW(n, dir.data());
  dir.resize(n);
  // Adds the backslash so file names join to it as to the other folders; a root such as "C:\"
  // already ends in one.
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  return dir;
}

ConfigFolders TheConfigFolders() { return {LibraryFolder(), ProgramFolder(), CurrentFolder()}; }

std::vector<std::wstring> SettingFiles(const ConfigFolders& folders) {
  std::vector<std::wstring> files;
  // The library folder comes first, and ReadSettingIn takes the first file with a value.
  for (const std::wstring* folder : {&folders.library, &folders.program}) {
    if (!folder->empty()) files.push_back(*folder + kConfigFileName);
  }
  return files;
}

std::wstring ChannelWordFile(const ConfigFolders& folders) {
  // An empty current folder leaves the bare name: the current directory again.
  const std::wstring current = folders.current + kConfigFileName;
  if (Exists(current)) return current;
  const std::wstring program = folders.program + kConfigFileName;
  // The program copy must be a regular file; with neither file, "" comes back, which AddPathOnce
  // skips.
  if (!folders.program.empty() && IsRegularFile(program)) return program;
  return {};
}

std::wstring ExitGameNameFile(const ConfigFolders& folders) {
  const std::wstring current = folders.current + kConfigFileName;
  // Always returns a path, even to a missing file: the program folder's copy, or the bare name
  // when the program folder is empty too.
  if (!folders.current.empty() && Exists(current)) return current;
  return folders.program + kConfigFileName;
}

// For example, "C:\Games\x.exe" gives "C:\Games\QOSdk_config.ini"; a name without a backslash is
// used whole as the folder.
std::wstring ConfigFileBesideProgram(const std::wstring& programFile) {
  const size_t slash = programFile.rfind(L'\\');
  return (slash == std::wstring::npos ? programFile : programFile.substr(0, slash)) + L"\\" + kConfigFileName;
}

// Every file initialisation reads, each once, in the order library, program, then the channel
// word's file.
std::vector<std::wstring> InitConfigFiles(const ConfigFolders& folders) {
  std::vector<std::wstring> files;
  for (const std::wstring& file : SettingFiles(folders)) AddPathOnce(files, file);
  AddPathOnce(files, ChannelWordFile(folders));
  if (!folders.program.empty()) AddPathOnce(files, folders.program + kConfigFileName);
  return files;
}

// Missing files are acceptable; the first file that exists but cannot be read is logged with its
// path and problem, and the check fails there.
bool ConfigFilesReadable(const ConfigFolders& folders) {
  for (const std::wstring& file : InitConfigFiles(folders)) {
    const ConfigFileState state = ConfigFileStateOf(file);
    if (state.status == ConfigFileStatus::kReadable || state.status == ConfigFileStatus::kMissing) continue;
    WriteLog("QOSdk_config.ini cannot be used: " + base::WideToUtf8(file) + ": " + ConfigFileProblem(state));
    return false;
  }
  return true;
}

std::wstring ReadSettingFrom(const std::wstring& file, const wchar_t* key) {
  std::vector<wchar_t> buf(4096);
  DWORD n = ReadConfigValue(file, L"setting", key, buf.data(), static_cast<DWORD>(buf.size()));
  // Only the n characters the read reported are kept.
  return std::wstring(buf.data(), n);
}

// The first file with a non-empty value wins, and an empty value falls through to the next file. A
// file that is there but unreadable ends the search with no value, so the program folder's copy
// never stands in for it.
SettingValue ReadSettingIn(const ConfigFolders& folders, const wchar_t* key) {
  for (const std::wstring& file : SettingFiles(folders)) {
    const ConfigFileState state = ConfigFileStateOf(file);
    if (state.status == ConfigFileStatus::kMissing) continue;
    if (state.status != ConfigFileStatus::kReadable) return {};  // no later file speaks for it
    std::wstring value = ReadSettingFrom(file, key);
    if (!value.empty()) return {base::WideToUtf8(value), file};
  }
  return {};
}

// -1 means no file in that folder, which lets ReadDebugSwitch tell that case from a file whose
// debug value is 0 or absent.
int ReadDebugSetting(const std::wstring& folder) {
  const std::wstring file = folder + kConfigFileName;
  if (!Exists(file)) return -1;
  wchar_t value[kIniValueBuffer] = {};
  const DWORD length = ReadConfigValue(file, L"setting", L"debug", value, kIniValueBuffer);
  return ProfileInt(std::wstring(value, length));
}

// Only the value 1 switches debugging on; "01" and "1abc" count as 1. A file beside the library
// decides alone, even with 0; only when it is missing is the program folder asked.
bool ReadDebugSwitch(HMODULE module) {
  const std::wstring library = base::ModuleFolder(module);
  if (!library.empty()) {
    const int value = ReadDebugSetting(library);
    if (value >= 0) return value == 1;
  }
  const std::wstring program = base::ModuleFolder(nullptr);
  if (program.empty()) return false;
  // The library usually sits beside the game: that file was just read (or
  // looked for), and this runs inside every load.
  if (SamePath(program, library)) return false;
  return ReadDebugSetting(program) == 1;
}

std::string ReadSetting(const wchar_t* key) {
  // ReadSettingIn reads only the library and program folders, so the current folder is left empty
  // rather than looked up.
  const ConfigFolders folders{LibraryFolder(), ProgramFolder(), {}};
  return ReadSettingIn(folders, key).value;
}
