/*
 * Finds and ends the game processes in GeneralProcessList through a GeneralProcessOps set, which
 * by default binds lookup, kill and hidden start to the system functions here. KillGeneralProcess
 * tries a direct kill for each name. When that fails, it starts taskkill from the system folder,
 * hidden. StartHiddenProcess launches without a window and drops the new process's handles without
 * waiting for it.
 */
#include "core/general_process.h"

#include <windows.h>

#include "base/unique_any.h"
#include "core/game_identity.h"
#include "core/logger.h"
#include "core/process_tools.h"

namespace {
constexpr char kUnit[] = "GameLoader.cpp";
}

const std::vector<std::wstring>& GeneralProcessList() {
  // Built once, on the first call; the name is widened at that point.
  static const std::vector<std::wstring> list = {GameExeName()};
  return list;
}

GeneralProcessOps SystemGeneralProcessOps() {
  return {GetProcessIdByName, KillProcess, StartHiddenProcess};
}

bool GeneralProcessExist(const GeneralProcessOps& ops) {
  for (const std::wstring& name : GeneralProcessList()) {
    const int processId = ops.processIdByName(name);
    // A lookup result of -1 means no such process.
    if (processId != -1) {
      LOG_LINE(0, kUnit, "GeneralProcessExist",
               L"GeneralProcessExist,GetProcessIdByName " << name << L" idProcess:" << processId);
      return true;
    }
  }
  return false;
}

void KillGeneralProcess(const GeneralProcessOps& ops) {
  for (const std::wstring& name : GeneralProcessList()) {
    const int processId = ops.processIdByName(name);
    if (processId == -1) continue;
    // Only the one id found per name is killed directly; the taskkill fallback, started by image
    // name, reaches every process with that name.
    if (ops.kill(processId)) continue;
    if (!ops.startHidden(TaskkillPath(), L"taskkill /f /im " + name)) {
      // GetLastError here is whatever the failed start left, for example ERROR_PATH_NOT_FOUND when
      // TaskkillPath was empty.
      LOG_LINE(0, kUnit, "KillGeneralProcess", L"KillProcess " << name << L" falsed code:" << GetLastError());
    }
  }
}

std::wstring TaskkillPath() {
  wchar_t system[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(system, MAX_PATH);
  // A result of MAX_PATH or more means the buffer was too small. The empty path returned then
  // makes StartHiddenProcess refuse to start anything.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(system, length) + L"\\taskkill.exe";
}

bool StartHiddenProcess(const std::wstring& application, const std::wstring& commandLine) {
  if (application.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_HIDE;
  PROCESS_INFORMATION info = {};
  // Because `application` is given, the leading "taskkill" in the line is only argv[0] and is
  // never searched for.
  std::wstring mutableLine = commandLine;  // CreateProcessW may write into it
  if (!CreateProcessW(application.c_str(), mutableLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &info)) {
    return false;
  }
  // Not waited for: its handles only go.
  const base::unique_handle process(info.hProcess);
  const base::unique_handle thread(info.hThread);
  return true;
}
