/*
 * Finds and ends processes. WalkProcesses takes one toolhelp snapshot and hands each entry to a
 * visitor until the visitor asks to stop. GetProcessIdByName uses it to find a name, logging every
 * name it passes at level 0. KillProcess opens a process for termination only, enabling the debug
 * privilege for one retry.
 */
#include "core/process_tools.h"

#include <windows.h>
#include <tlhelp32.h>

#include "base/unique_any.h"
#include "core/logger.h"

namespace {

constexpr char kUnit[] = "Common.cpp";

bool EnableDebugPrivilege() {
  HANDLE rawToken = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &rawToken)) return false;
  base::unique_handle token(rawToken);
  TOKEN_PRIVILEGES privileges = {};
  if (!LookupPrivilegeValueW(nullptr, L"SeDebugPrivilege", &privileges.Privileges[0].Luid)) return false;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // Adjusting a privilege the token does not hold still returns TRUE, with GetLastError set to
  // ERROR_NOT_ALL_ASSIGNED. So true here does not prove the privilege is on; the second
  // OpenProcess decides.
  return AdjustTokenPrivileges(token.get(), FALSE, &privileges, 0, nullptr, nullptr) != FALSE;
}

}  // namespace

bool WalkProcesses(const std::function<bool(unsigned long, const std::wstring&)>& visit) {
  base::unique_hfile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.is_valid()) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof entry;
  // Not every system lists an idle entry first: skip id 0 wherever it is.
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (entry.th32ProcessID == 0) continue;
    if (visit(entry.th32ProcessID, entry.szExeFile)) break;
  }
  return true;
}

int GetProcessIdByName(const std::wstring& name) {
  if (name.empty()) return -1;
  int found = -1;
  WalkProcesses([&](unsigned long processId, const std::wstring& exeName) {
    LOG_LINE(0, kUnit, "GetProcessIdByName", L"Process32Next processName:" << exeName);
    if (lstrcmpW(exeName.c_str(), name.c_str()) != 0) return false;
    // The id is cast to int, and the first exact match stops the walk.
    found = static_cast<int>(processId);
    return true;
  });
  return found;
}

bool KillProcess(int processId) {
  const DWORD id = static_cast<DWORD>(processId);
  base::unique_handle process(OpenProcess(PROCESS_TERMINATE, FALSE, id));
  if (!process) {
    LOG_LINE(0, kUnit, "KillProcess", L"OpenProcess1 " << processId << L" falsed code:" << GetLastError());
    if (EnableDebugPrivilege()) {
      LOG_LINE(0, kUnit, "KillProcess", L"EnableDebugPrivilege " << processId << L" true");
    } else {
      LOG_LINE(0, kUnit, "KillProcess", L"EnableDebugPrivilege " << processId << L" falsed code:" << GetLastError());
    }
    // Retried whatever EnableDebugPrivilege returned; reset closes nothing because the first
    // handle was null.
    process.reset(OpenProcess(PROCESS_TERMINATE, FALSE, id));
    if (!process) {
      LOG_LINE(0, kUnit, "KillProcess", L"OpenProcess2 " << processId << L" falsed code:" << GetLastError());
      return false;
    }
  }
  // TerminateProcess only starts the termination; nothing here waits for the process to exit.
  return TerminateProcess(process.get(), 0) != FALSE;
}
