// The fake channel libraries of the build (fixtures/fake_channels), their
// record file and their result variables, for in-process tests.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "test_support.h"

#ifndef QONET_FAKE_CHANNELS_DIR
#error "QONET_FAKE_CHANNELS_DIR must name the build folder of the fake channel libraries"
#endif

// variant folder + file name, as a Windows path of the build folder.
inline std::wstring FakeChannelPath(const std::wstring& variant, const std::wstring& fileName) {
  std::string unixDir = QONET_FAKE_CHANNELS_DIR;
  std::wstring path = L"Z:";
  for (char c : unixDir) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return path + L"\\" + variant + L"\\" + fileName;
}

// Sets an environment variable for the scope (the fakes read the process
// environment through Win32).
class ScopedEnv {
 public:
  ScopedEnv(const wchar_t* name, const std::wstring& value) : name_(name) { SetEnvironmentVariableW(name, value.c_str()); }
  ~ScopedEnv() { SetEnvironmentVariableW(name_, nullptr); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const wchar_t* name_;
};

// The fakes' record file for the scope: one line per call into a fake.
class FakeRecord {
 public:
  FakeRecord() : env_(L"FAKE_CHANNEL_LOG", folder_.File(L"calls.txt")) {}
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadFileBytes(folder_.File(L"calls.txt")));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::string Text() const { return ReadFileBytes(folder_.File(L"calls.txt")); }

 private:
  TempFolder folder_;
  ScopedEnv env_;
};

// A library loaded for the scope.
class ScopedLibrary {
 public:
  explicit ScopedLibrary(const std::wstring& path) : module_(LoadLibraryW(path.c_str())) {}
  ~ScopedLibrary() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  ScopedLibrary(const ScopedLibrary&) = delete;
  ScopedLibrary& operator=(const ScopedLibrary&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};
