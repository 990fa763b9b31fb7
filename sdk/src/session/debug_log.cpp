#include "session/debug_log.h"

#include <cstdio>  // not <iostream>: it sets up the standard streams at every load
#include <ctime>
#include <filesystem>
#include <fstream>

#include <windows.h>
#include <shlwapi.h>

#include "base/module_path.h"
#include "base/text_convert.h"
#include "channels/channel_table.h"
#include "session/config_file.h"
#include "session/log_mask.h"
#include "session/session.h"

namespace {

constexpr char kDefaultLogPath[] = "D:\\qosdk.log";

bool HasCjkIdeograph(const wchar_t* text) {
  for (const wchar_t* p = text; *p != L'\0'; ++p) {
    if (*p >= 0x4E00 && *p <= 0x9FAF) return true;
  }
  return false;
}

// The keys masked besides the masker's own: every channel's proofs of
// identity, and those the session's channel names.
std::vector<std::string_view> LogSecretKeys() {
  std::vector<std::string_view> keys = ProofOfIdentityKeys();
  if (const std::vector<std::string_view>* more = Session().sLogSecretKeys) {
    keys.insert(keys.end(), more->begin(), more->end());
  }
  return keys;
}

}  // namespace

std::string GetLogFilePath() {
  // The program's path at any length: a MAX_PATH buffer would cut a deep
  // folder's path, and the log would go nowhere.
  std::wstring folder = base::ModulePath(nullptr);
  folder.push_back(L'\0');
  if (!PathRemoveFileSpecW(folder.data())) return kDefaultLogPath;
  folder.resize(wcslen(folder.c_str()));
  if (HasCjkIdeograph(folder.c_str())) return kDefaultLogPath;
  return base::WideToUtf8(folder) + "\\qosdk.log";
}

void WriteUtf8Bom(std::ostream& out) { out.write("\xEF\xBB\xBF", 3); }

bool DebugLogEnabled() { return Session().sDebugEnabled; }

void WriteLog(const std::string& message) {
  if (!Session().sDebugEnabled) return;
  const std::string line = MaskSecrets(message, LogSecretKeys());
  // Opened by the wide path (in its long form when it is long), so folders
  // outside the ANSI code page and paths of any length work too.
  const std::filesystem::path path(LongPathForm(base::Utf8ToWide(GetLogFilePath())));

  bool empty = true;
  {
    std::ifstream probe(path, std::ios::in | std::ios::binary | std::ios::ate);
    if (probe.is_open()) empty = probe.tellg() <= 0;
  }

  std::ofstream out(path, std::ios::out | std::ios::app);
  if (!out.is_open()) {
    std::fputs("无法打开文件\n", stderr);
    return;
  }
  if (empty) WriteUtf8Bom(out);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  char stamp[20] = {};
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);

  out << stamp << ' ';
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out << std::endl;
}
