// Helpers of the launcher tests: temporary folders, files and stand-in processes.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// A fresh folder under %TEMP%, removed with its contents afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // The folder with a trailing backslash.
  const std::wstring& path() const { return path_; }
  std::wstring file(const std::wstring& name) const { return path_ + name; }

 private:
  std::wstring path_;
};

std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);
bool FileExists(const std::wstring& path);
std::vector<std::wstring> FolderEntries(const std::wstring& folder);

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
