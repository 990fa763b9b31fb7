// Temporary folders and whole files for the unit tests.
#pragma once

#include <string>

// A fresh folder under the temp folder, removed with its content when the
// object goes. The path ends in a backslash.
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
bool PathExists(const std::wstring& path);             // a file or a folder
