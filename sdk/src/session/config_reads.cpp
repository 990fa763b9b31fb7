#include "session/config_reads.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "base/unique_any.h"
#include "session/plain_ini.h"
#include "session/system_helpers.h"

struct ConfigFileRead {
  std::wstring path;     // full path: which file this is
  bool missing = false;  // no such file: every value is empty
  bool read = false;     // the bytes are here (else values come from Windows' reader)
  std::string bytes;     // at most kConfigFileLimit
  std::optional<PlainIni> ini;
};

namespace {

using FileRead = ConfigFileRead;

// The scope's reads, used by its own thread only.
std::atomic<DWORD> gScopeThread{0};
std::vector<std::unique_ptr<FileRead>>* gScopeReads = nullptr;
std::atomic<size_t> gReads{0};

bool InScope() { return gScopeThread.load() == GetCurrentThreadId(); }

FileRead ReadFileOnce(const std::wstring& path) {
  FileRead file;
  file.path = path;
  ++gReads;
  const base::unique_hfile handle(CreateFileW(path.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    const DWORD error = GetLastError();
    file.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return file;
  }
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(handle.get(), &size) != FALSE;
  const bool cut = ok && static_cast<unsigned long long>(size.QuadPart) > kConfigFileLimit;
  std::string bytes(ok ? static_cast<size_t>(cut ? kConfigFileLimit : size.QuadPart) : 0, '\0');
  size_t total = 0;
  while (ok && total < bytes.size()) {
    DWORD got = 0;
    ok = ReadFile(handle.get(), bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &got, nullptr) != FALSE;
    if (got == 0) break;  // the file became shorter
    total += got;
  }
  if (!ok) return file;
  file.read = true;
  bytes.resize(total);
  if (!cut) file.ini = PlainIni::Parse(bytes);
  file.bytes = std::move(bytes);
  return file;
}

const FileRead& ScopedRead(const std::wstring& path) {
  const std::wstring full = FullPath(path);
  for (const auto& file : *gScopeReads) {
    if (CompareStringOrdinal(file->path.c_str(), -1, full.c_str(), -1, TRUE) == CSTR_EQUAL) return *file;
  }
  gScopeReads->push_back(std::make_unique<FileRead>(ReadFileOnce(full)));
  return *gScopeReads->back();
}

std::string TextOf(const FileRead& file) {
  if (!file.read) return {};
  return file.bytes.substr(0, file.bytes.find('\x1A'));
}

// The ASCII name, or nullopt when it is not ASCII.
std::optional<std::string> AsciiName(const wchar_t* name) {
  std::string ascii;
  for (const wchar_t* p = name; *p != L'\0'; ++p) {
    if (*p > 0x7F) return std::nullopt;
    ascii += static_cast<char>(*p);
  }
  return ascii;
}

}  // namespace

ConfigReadScope::ConfigReadScope() {
  DWORD none = 0;
  if (!gScopeThread.compare_exchange_strong(none, GetCurrentThreadId())) return;
  owner_ = true;
  gScopeReads = &reads_;
}

ConfigReadScope::~ConfigReadScope() {
  if (!owner_) return;
  gScopeReads = nullptr;
  gScopeThread.store(0);
}

std::string ReadConfigText(const std::wstring& path) {
  if (InScope()) return TextOf(ScopedRead(path));
  return TextOf(ReadFileOnce(path));
}

DWORD ReadConfigValue(const std::wstring& file, const wchar_t* section, const wchar_t* key, wchar_t* buffer,
                      DWORD capacity) {
  if (InScope() && capacity > 0) {
    const FileRead& read = ScopedRead(file);
    const auto sectionName = AsciiName(section);
    const auto keyName = AsciiName(key);
    if (read.missing || (read.ini && sectionName && keyName)) {
      const std::string* value = read.missing ? nullptr : read.ini->Find(*sectionName, *keyName);
      const size_t length = value == nullptr ? 0 : std::min<size_t>(value->size(), capacity - 1);
      for (size_t i = 0; i < length; ++i) buffer[i] = static_cast<wchar_t>(static_cast<unsigned char>((*value)[i]));
      buffer[length] = L'\0';
      return static_cast<DWORD>(length);
    }
  }
  ++gReads;
  return GetPrivateProfileStringW(section, key, L"", buffer, capacity, file.c_str());
}

size_t ConfigReadsForTest() { return gReads.load(); }
