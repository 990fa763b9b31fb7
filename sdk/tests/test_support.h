// Helpers shared by the channel library's unit tests.
#pragma once

#include <string>

// A fresh folder under the temp folder, removed with its content at the end of
// the test. Path ends in a backslash.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& path() const { return path_; }
  std::wstring File(const std::wstring& name) const { return path_ + name; }

 private:
  std::wstring path_;
};

void WriteFileBytes(const std::wstring& path, const std::string& bytes);
std::string ReadFileBytes(const std::wstring& path);  // "" when missing
bool PathExists(const std::wstring& path);

// Makes the process's executable folder look like `folder` for code that asks
// GetModuleFileNameW(NULL): not possible in-process, so tests that need another
// program folder copy the test program there and run it (see the scenarios).
