#include "test_folder.h"

#include "base/text_convert.h"
#include "core/logger.h"

#include <atomic>
#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::wstring> FolderEntries(const std::wstring& folder) {
  std::vector<std::wstring> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().wstring());
  return names;
}

// The process id, the tick count and a per-process atomic counter together keep apart two calls in
// one process, as well as calls in test processes running side by side.
std::wstring UniqueName(const std::wstring& stem) {
  static std::atomic<int> counter{0};
  return stem + L"_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::to_wstring(GetTickCount()) + L"_" +
         std::to_wstring(++counter);
}

std::wstring BuiltFile(const char* hostPath) {
  // For example, "/b/standin.exe" becomes "Z:\b\standin.exe".
  std::wstring path = L"Z:" + fs::path(hostPath).wstring();
  for (wchar_t& c : path) if (c == L'/') c = L'\\';
  return path;
}

StandinProcess::StandinProcess(const std::wstring& folder, const std::wstring& exeName, const std::wstring& arguments) {
  const std::wstring exe = folder + exeName;
  CopyFileW(BuiltFile(MIRN_STANDIN_EXE).c_str(), exe.c_str(), FALSE);
  std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info_)) {
    // Zeroing info_ on failure makes started() false and makes the destructor do nothing.
    info_ = {};
    return;
  }
  CloseHandle(info_.hThread);
  WaitForInputIdle(info_.hProcess, 5000);
}

StandinProcess::~StandinProcess() {
  if (!info_.hProcess) return;
  // The process is ended with code 0 even if a test already ended it. The wait lets it finish
  // before its handle is closed.
  TerminateProcess(info_.hProcess, 0);
  WaitForSingleObject(info_.hProcess, 5000);
  CloseHandle(info_.hProcess);
}

bool WaitForExit(HANDLE process, DWORD ms) { return WaitForSingleObject(process, ms) == WAIT_OBJECT_0; }

namespace {
// Lines that the code under test logs go to the Wine prefix's temp folder,
// not into the build folder the tests run in.
const bool g_logToTemp = [] {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  LoggerDirectory() = temp;
  return true;
}();
}  // namespace
