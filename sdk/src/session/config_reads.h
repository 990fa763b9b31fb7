// QOSdk_config.ini as one initialisation reads it. While a ConfigReadScope
// lives on a thread (QO_INIT holds one), that thread reads each file once:
// the channel detection's text search, the channel's section and the token
// key share the read. Elsewhere every read goes to the file as before.
#pragma once

#include <memory>
#include <string>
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

// The file's text as the C runtime's text mode reads it for a word search (up
// to the first Ctrl-Z), at most kConfigFileLimit bytes; "" when it cannot be read.
std::string ReadConfigText(const std::wstring& path);

// What GetPrivateProfileStringW(section, key, L"", buffer, capacity, file)
// gives: the value, cut to capacity - 1 characters, and its length. From the
// scope's read when the file's text is plain (see plain_ini.h), else from
// Windows' own reader.
DWORD ReadConfigValue(const std::wstring& file, const wchar_t* section, const wchar_t* key, wchar_t* buffer,
                      DWORD capacity);

// Tests: the configuration file reads so far (a file opened here, or a value
// asked of Windows' reader).
size_t ConfigReadsForTest();
