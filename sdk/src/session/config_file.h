// QOSdk_config.ini: every place it is looked for (each reader's search order,
// named here and nowhere else), the debug switch, and the deployment settings
// of section "setting".
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "session/system_helpers.h"

inline constexpr wchar_t kConfigFileName[] = L"QOSdk_config.ini";

// Folders end in a backslash; empty when they cannot be determined. Paths of
// any length.
std::wstring LibraryFolder();   // folder of the libQoNet file itself
std::wstring ProgramFolder();   // folder of the game's executable
std::wstring CurrentFolder();   // the process's current directory

// The three folders the readers look in.
struct ConfigFolders {
  std::wstring library;
  std::wstring program;
  std::wstring current;
};
ConfigFolders TheConfigFolders();

// The search orders (folder + "QOSdk_config.ini"):
// - [setting] values and the debug switch: the library folder's file, then
//   the program folder's (SettingFiles; an empty folder is skipped). A value
//   is the first non-empty one; the debug switch is decided by the first file
//   that exists.
// - the channel word (the text search of the channel detection): the current
//   directory's file when it exists (a folder of that name counts), else the
//   program folder's when it is a file (ChannelWordFile).
// - a channel's own section ([tarno_pc], [iqiyi_pc], [feihuo_pc]) at QO_INIT:
//   the program folder's file only (ConfigFileBesideProgram).
// - [tarno_pc] game_name at QO_EXIT: the current directory's file when it
//   exists, else the program folder's (ExitGameNameFile).
std::vector<std::wstring> SettingFiles(const ConfigFolders& folders);
std::wstring ChannelWordFile(const ConfigFolders& folders);  // "" when neither is there
std::wstring ExitGameNameFile(const ConfigFolders& folders);
// The program's name cut before its last backslash (the whole name when it
// has none), then "\QOSdk_config.ini".
std::wstring ConfigFileBesideProgram(const std::wstring& programFile);

// Every file the initialisation reads, in the order above, once each.
std::vector<std::wstring> InitConfigFiles(const ConfigFolders& folders);

// False, with a log line naming the file and why, when a file the
// initialisation reads is there but cannot be read (a folder in its place,
// held open by another program, a path too long): QO_INIT answers that as
// the configuration error.
bool ConfigFilesReadable(const ConfigFolders& folders);

// folder + "QOSdk_config.ini": "debug" of section "setting" (0 when the key is
// missing), or -1 when the file does not exist.
int ReadDebugSetting(const std::wstring& folder);

// The library folder's file decides whenever it exists; the program folder's
// only when it does not. On exactly when the value is 1.
bool ReadDebugSwitch(HMODULE module);

// A value of section "setting" (api_url, ca_file, token_key, ...) from the
// SettingFiles order. Empty when none has it, and when a file before the one
// holding it cannot be read. UTF-8.
std::string ReadSetting(const wchar_t* key);

// The same for given folders (the check tool gives the game's folder for all).
struct SettingValue {
  std::string value;  // UTF-8
  std::wstring file;  // the file it came from; "" when none gave it
};
SettingValue ReadSettingIn(const ConfigFolders& folders, const wchar_t* key);

// The value of [setting] key in one file as Windows' reader (or the read
// scope, config_reads.h) gives it; empty when the file or the key is missing.
std::wstring ReadSettingFrom(const std::wstring& file, const wchar_t* key);

// Paths compared as Windows compares file names (without letter case); a
// path added to a list only when the list does not hold it yet (nor "").
bool SamePath(const std::wstring& a, const std::wstring& b);
void AddPathOnce(std::vector<std::wstring>& paths, const std::wstring& path);


