// QOSdk_config.ini as one initialisation reads it. While a ConfigReadScope
// lives on a thread (QO_INIT holds one), that thread reads each file once:
// the channel detection's text search, the channel's section and the token
// key share the read. Elsewhere every read goes to the file. Files are opened
// by their wide path in the long form, so no path is too long for the
// library's own reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

struct ConfigFileRead;

class ConfigReadScope {
 public:
  // Inside another scope of the same thread, or while another thread holds
  // one, this one changes nothing.
  ConfigReadScope();
  ~ConfigReadScope();
  ConfigReadScope(const ConfigReadScope&) = delete;
  ConfigReadScope& operator=(const ConfigReadScope&) = delete;

 private:
  bool owner_ = false;
  std::vector<std::unique_ptr<ConfigFileRead>> reads_;
};

// At most this much of a configuration file is read.
inline constexpr size_t kConfigFileLimit = 1024 * 1024;

// Whether a configuration file can be read, and if not, why.
enum class ConfigFileStatus {
  kReadable,
  kMissing,     // no such file (nor folder)
  kFolder,      // a folder stands where the file should be
  kUnreadable,  // there, but cannot be opened or read (error: the system's code)
  kPathTooLong, // the path is longer than the system (or Windows' profile reader, which this text needs) takes
};

struct ConfigFileState {
  ConfigFileStatus status = ConfigFileStatus::kMissing;
  DWORD error = 0;  // kUnreadable, kPathTooLong: the system's error code (0 when the reader refused)
};

// The state of one file, read (once per scope) to tell.
ConfigFileState ConfigFileStateOf(const std::wstring& path);

// English words for a state that is not kReadable, e.g. "a folder stands where
// the file should be"; with the system's own text of the error when there is one.
std::string ConfigFileProblem(const ConfigFileState& state);

// The file's bytes as text (UTF-8), by its encoding (config_encoding.h).
std::string ConfigFileText(std::string_view bytes);

// The file's text (UTF-8, whatever the file's encoding) for the channel word
// search, up to the first Ctrl-Z as the C runtime's text mode reads it; at most
// kConfigFileLimit bytes of the file; "" when it cannot be read.
std::string ReadConfigText(const std::wstring& path);

// What GetPrivateProfileStringW(section, key, L"", buffer, capacity, file)
// gives: the value, cut to capacity - 1 characters, and its length. From the
// library's own read when the file's text is plain (see plain_ini.h), else
// from Windows' own reader; 0 when the file cannot be read. Any path length.
DWORD ReadConfigValue(const std::wstring& file, const wchar_t* section, const wchar_t* key, wchar_t* buffer,
                      DWORD capacity);

// Whether section/key is in the file at all (Windows' reader gives "" for a
// missing key and an empty one alike); names compared as the readers compare
// them, without letter case.
bool ConfigHasKey(const std::wstring& file, const wchar_t* section, const wchar_t* key);

// Tests: the configuration file reads so far (a file opened here, or a value
// asked of Windows' reader).
size_t ConfigReadsForTest();
