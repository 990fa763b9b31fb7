// The launcher's command line turned into its command text (CmdJson).
// No system calls here: the code-page conversion comes in as functions.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

// UTF-16 <-> the system ANSI code page.
struct AnsiCodec {
  std::function<std::string(const std::wstring&)> narrow;
  std::function<std::wstring(const std::string&)> widen;
};

// One recognised switch and the JSON key its value goes to.
struct CmdSwitch {
  const wchar_t* text;
  const char* key;
};
// The switches in the order each argument is tested against them.
const std::vector<CmdSwitch>& CmdSwitchTable();

// When `cmdSwitch` occurs in `entry` (first occurrence, case-sensitive), sets
// member `key` of `json` to the rest of the entry after it, in the ANSI code
// page, and returns true; otherwise leaves `json` alone.
bool AddCmdParamToJson(Json::Value& json, const std::wstring& entry, const std::string& key,
                       const std::wstring& cmdSwitch, const AnsiCodec& codec);

// Compact, key-sorted JSON with a final line feed. Bytes of the ANSI code
// page pass through unchanged, so they read back as they were written.
std::string WriteCmdJson(const Json::Value& json);

// The command text of a split command line (entry 0 is the program path):
// one or two entries give the last entry as it stands (or {"installed":...}
// when it holds "--installed="); more give the JSON object of the switches.
std::wstring BuildCmdText(const std::vector<std::wstring>& entries, const AnsiCodec& codec);
