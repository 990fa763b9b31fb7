// The game processes that must not run while game files are replaced.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The fixed list of executable names: "mirn.exe".
const std::vector<std::wstring>& GeneralProcessList();

// The system calls behind the two operations; tests replace them.
struct GeneralProcessOps {
  std::function<int(const std::wstring& name)> processIdByName;
  std::function<bool(int processId)> kill;
  // Starts `commandLine` with the program `application`, hidden, without
  // waiting for it; false when it could not be started.
  std::function<bool(const std::wstring& application, const std::wstring& commandLine)> startHidden;
};
GeneralProcessOps SystemGeneralProcessOps();

bool GeneralProcessExist(const GeneralProcessOps& ops = SystemGeneralProcessOps());
// Ends one process of each listed name; when that fails, "taskkill /f /im <name>".
void KillGeneralProcess(const GeneralProcessOps& ops = SystemGeneralProcessOps());

// taskkill.exe in the system folder, never through the search path.
std::wstring TaskkillPath();
bool StartHiddenProcess(const std::wstring& application, const std::wstring& commandLine);
