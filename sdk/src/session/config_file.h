// QOSdk_config.ini: where it is looked for, the debug switch, and the
// deployment settings of section "setting".
#pragma once

#include <string>
#include <vector>

#include <windows.h>

inline constexpr wchar_t kConfigFileName[] = L"QOSdk_config.ini";

// Folders end in a backslash; empty when they cannot be determined.
std::wstring LibraryFolder();   // folder of the libQoNet file itself
std::wstring ProgramFolder();   // folder of the game's executable
std::wstring CurrentFolder();   // the process's current directory

// folder + "QOSdk_config.ini": "debug" of section "setting" (0 when the key is
// missing), or -1 when the file does not exist.
int ReadDebugSetting(const std::wstring& folder);

// The library folder's file decides whenever it exists; the program folder's
// only when it does not. On exactly when the value is 1.
bool ReadDebugSwitch(HMODULE module);

// A value of section "setting" (api_url, ca_file, token_key, ...) from the
// configuration file in the library folder, else from the one in the program
// folder. Empty when neither has it. UTF-8.
std::string ReadSetting(const wchar_t* key);

// The same lookup for given folders (the check tool gives the game's folder
// for both): the files in the order they are asked (an empty folder is
// skipped), and the first non-empty value.
std::vector<std::wstring> SettingFiles(const std::wstring& libraryFolder, const std::wstring& programFolder);
std::string ReadSettingIn(const std::wstring& libraryFolder, const std::wstring& programFolder, const wchar_t* key);

// The value of [setting] key in one file as Windows' reader (or the read
// scope, config_reads.h) gives it; empty when the file or the key is missing.
std::wstring ReadSettingFrom(const std::wstring& file, const wchar_t* key);
