// Moves the test's current directory for a scope and puts it back however the
// test ends: the loaders must never take a library planted there.
#pragma once
#include <windows.h>

#include <string>

class CurrentDirectory {
 public:
  explicit CurrentDirectory(const std::wstring& folder) {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    before_.resize(size);
    before_.resize(GetCurrentDirectoryW(size, before_.data()));
    changed_ = SetCurrentDirectoryW(folder.c_str());
  }
  ~CurrentDirectory() { SetCurrentDirectoryW(before_.c_str()); }
  CurrentDirectory(const CurrentDirectory&) = delete;
  CurrentDirectory& operator=(const CurrentDirectory&) = delete;
  bool changed() const { return changed_; }

 private:
  std::wstring before_;
  bool changed_ = false;
};
