// Helpers of the launcher tests: folder listings, unique names and stand-in
// processes (temporary folders and files: temp_folder.h).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "temp_folder.h"

std::vector<std::wstring> FolderEntries(const std::wstring& folder);

// A file of the build folder (a host path) as this Wine sees it.
std::wstring BuiltFile(const char* hostPath);

// A name no other test process uses at the same time.
std::wstring UniqueName(const std::wstring& stem);

// The desktop client stand-in, copied as `exeName` into `folder` and started
// with `arguments`; ended when the object goes.
class StandinProcess {
 public:
  StandinProcess(const std::wstring& folder, const std::wstring& exeName, const std::wstring& arguments = L"");
  ~StandinProcess();
  StandinProcess(const StandinProcess&) = delete;
  StandinProcess& operator=(const StandinProcess&) = delete;
  DWORD id() const { return info_.dwProcessId; }
  HANDLE handle() const { return info_.hProcess; }
  bool started() const { return info_.hProcess != nullptr; }

 private:
  PROCESS_INFORMATION info_ = {};
};

// Waits up to `ms` for the process to end; true when it has.
bool WaitForExit(HANDLE process, DWORD ms);
