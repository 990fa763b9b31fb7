/*
 * Creates per-test temporary folders named by process ID and a counter and deletes them with their
 * contents; it also reads and writes whole files as raw bytes.
 */
#include "test_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <windows.h>

TempFolder::TempFolder() {
  wchar_t base[MAX_PATH];
  GetTempPathW(MAX_PATH, base);
  static unsigned counter = 0;
  // Counts up until CreateDirectoryW succeeds, so a name already taken is skipped.
  for (;;) {
    std::wstring candidate = std::wstring(base) + L"qonet-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(++counter);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      // Ends in a backslash so callers can append a file name.
      path_ = candidate + L"\\";
      return;
    }
  }
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code form keeps the destructor from throwing.
  std::filesystem::remove_all(std::filesystem::path(path_), ec);
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool PathExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
