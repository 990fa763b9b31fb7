/*
 * Builds one read record per configuration file and answers every query from it. ReadFileOnce
 * opens the long-form path, sorts the outcome into a ConfigFileState, decodes at most
 * kConfigFileLimit bytes to UTF-8 and parses PlainIni only when the whole file was read. Read
 * hands out either the record kept by the thread's ConfigReadScope, found through gScopeThread and
 * gScopeReads, or a fresh one in the caller's optional, which must outlive the returned reference.
 * Value and key queries use the parsed text when it exists and the names are ASCII, else
 * GetPrivateProfileStringW on the same full path.
 */
#include "session/config_reads.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "base/text_convert.h"
#include "base/unique_any.h"
#include "session/config_encoding.h"
#include "session/config_file.h"
#include "session/plain_ini.h"
#include "session/system_helpers.h"

struct ConfigFileRead {
  std::wstring path;  // full path: which file this is
  ConfigFileState state;
  std::string text;   // UTF-8, from at most kConfigFileLimit bytes
  std::optional<PlainIni> ini;  // when the whole file was read and its text is plain
};

namespace {

using FileRead = ConfigFileRead;

// The scope's reads, used by its own thread only.
std::atomic<DWORD> gScopeThread{0};
// Points at the owning scope's reads_ while that scope lives; only the thread stored in
// gScopeThread touches it.
std::vector<std::unique_ptr<FileRead>>* gScopeReads = nullptr;
std::atomic<size_t> gReads{0};

bool InScope() { return gScopeThread.load() == GetCurrentThreadId(); }

// Both codes the system gives for an over-long path become kPathTooLong; any other failure is
// kUnreadable, and the code is kept for ConfigFileProblem.
ConfigFileState Unreadable(DWORD error) {
  const bool tooLong = error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BUFFER_OVERFLOW;
  return {tooLong ? ConfigFileStatus::kPathTooLong : ConfigFileStatus::kUnreadable, error};
}

// An odd last byte is dropped; e.g. little-endian bytes 41 00 42 00 give L"AB", big-endian 00 41
// gives L"A".
std::wstring Utf16Text(std::string_view bytes, bool bigEndian) {
  std::wstring text(bytes.size() / 2, L'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    text[i] = static_cast<wchar_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
  }
  return text;
}

FileRead ReadFileOnce(const std::wstring& path) {
  FileRead file;
  file.path = path;
  ++gReads;
  const std::wstring openPath = LongPathForm(path);
  const DWORD attributes = GetFileAttributesW(openPath.c_str());
  // A folder is caught before opening, so it gets its own status rather than whatever error the
  // open would report.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    file.state.status = ConfigFileStatus::kFolder;
    return file;
  }
  const base::unique_hfile handle(CreateFileW(openPath.c_str(), GENERIC_READ,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return file;  // kMissing
    file.state = Unreadable(error);
    return file;
  }
  LARGE_INTEGER size{};
  if (GetFileSizeEx(handle.get(), &size) == FALSE) {
    file.state = Unreadable(GetLastError());
    return file;
  }
  // Example: a 3 MiB file is cut to its first 1 MiB; that text still serves the channel word
  // search, but ini stays empty, so values come from Windows' reader.
  const bool cut = static_cast<unsigned long long>(size.QuadPart) > kConfigFileLimit;
  std::string bytes(static_cast<size_t>(cut ? kConfigFileLimit : size.QuadPart), '\0');
  size_t total = 0;
  // ReadFile may deliver fewer bytes than asked, so reading repeats until the buffer is full or a
  // read returns nothing.
  while (total < bytes.size()) {
    DWORD got = 0;
    if (ReadFile(handle.get(), bytes.data() + total, static_cast<DWORD>(bytes.size() - total), &got, nullptr) ==
        FALSE) {
      file.state = Unreadable(GetLastError());
      return file;
    }
    if (got == 0) break;  // the file became shorter
    total += got;
  }
  bytes.resize(total);
  file.text = ConfigFileText(bytes);
  if (!cut) file.ini = PlainIni::Parse(file.text);
  // A text only Windows' reader reads, at a path longer than it takes.
  if (!file.ini && path.size() >= MAX_PATH) file.state = {ConfigFileStatus::kPathTooLong, 0};
  // The state starts as kMissing; a file that opened and read without a path-length refusal
  // becomes kReadable here, while kPathTooLong is kept.
  if (file.state.status == ConfigFileStatus::kMissing) file.state.status = ConfigFileStatus::kReadable;
  return file;
}

// Paths match without letter case, as Windows matches file names, so two spellings of one full
// path share one read.
const FileRead& ScopedRead(const std::wstring& full) {
  for (const auto& file : *gScopeReads) {
    if (CompareStringOrdinal(file->path.c_str(), -1, full.c_str(), -1, TRUE) == CSTR_EQUAL) return *file;
  }
  // Each read sits behind a unique_ptr, so references handed out earlier stay valid when the
  // vector grows.
  gScopeReads->push_back(std::make_unique<FileRead>(ReadFileOnce(full)));
  return *gScopeReads->back();
}

// The file's read: the scope's when one lives on this thread, else a read of
// its own (kept in `own`).
const FileRead& Read(const std::wstring& path, std::optional<FileRead>& own) {
  const std::wstring full = FullPath(path);
  if (InScope()) return ScopedRead(full);
  own.emplace(ReadFileOnce(full));
  return *own;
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

// The caller ensures capacity is at least 1. Example: value "abcdef" with capacity 4 writes "abc"
// and its NUL and returns 3.
DWORD CopyValue(const std::wstring& value, wchar_t* buffer, DWORD capacity) {
  const size_t length = std::min<size_t>(value.size(), capacity - 1);
  std::copy_n(value.data(), length, buffer);
  buffer[length] = L'\0';
  return static_cast<DWORD>(length);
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
  // The pointer is cleared before the thread id is released, so a scope claimed next by another
  // thread cannot have its own pointer overwritten here.
  gScopeReads = nullptr;
  gScopeThread.store(0);
}

std::string ConfigFileText(std::string_view bytes) {
  const ConfigEncoding encoding = ConfigEncodingOf(bytes);
  const std::string_view body = bytes.substr(ConfigEncodingMarkLength(encoding));
  switch (encoding) {
    case ConfigEncoding::kUtf16Le:
    case ConfigEncoding::kUtf16Be:
      return base::WideToUtf8(Utf16Text(body, encoding == ConfigEncoding::kUtf16Be));
    case ConfigEncoding::kCodePage:
      return base::WideToUtf8(base::CodePageToWide(CP_ACP, body));
    default:
      return std::string(body);
  }
}

ConfigFileState ConfigFileStateOf(const std::wstring& path) {
  std::optional<FileRead> own;
  return Read(path, own).state;
}

std::string ConfigFileProblem(const ConfigFileState& state) {
  std::string systemText;
  if (state.error != 0) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        state.error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length != 0 && text != nullptr) {
      systemText = base::WideToUtf8(std::wstring_view(text, length));
      // Trailing line breaks, blanks and periods are trimmed: system text "Access is denied.\r\n"
      // for error 5 yields " (error 5: Access is denied)".
      while (!systemText.empty() && (systemText.back() == '\n' || systemText.back() == '\r' ||
                                     systemText.back() == ' ' || systemText.back() == '.')) {
        systemText.pop_back();
      }
    }
    LocalFree(text);
    systemText = " (error " + std::to_string(state.error) + (systemText.empty() ? "" : ": " + systemText) + ")";
  }
  switch (state.status) {
    case ConfigFileStatus::kReadable:
      return {};
    case ConfigFileStatus::kMissing:
      return "not there";
    case ConfigFileStatus::kFolder:
      return "a folder stands where the file should be";
    case ConfigFileStatus::kUnreadable:
      return "cannot be read" + systemText;
    case ConfigFileStatus::kPathTooLong:
      // An error of 0 means the refusal came from ReadFileOnce's own length check, not from the
      // system; MAX_PATH - 1 is 259.
      return state.error != 0 ? "the path is too long" + systemText
                              : "the path is too long: longer than " + std::to_string(MAX_PATH - 1) +
                                    " characters, and a text that is not plain key=value lines is read by Windows' "
                                    "profile reader, which takes no longer path";
  }
  return {};
}

std::string ReadConfigText(const std::wstring& path) {
  std::optional<FileRead> own;
  const FileRead& file = Read(path, own);
  if (file.state.status != ConfigFileStatus::kReadable) return {};
  // With no Ctrl-Z, find gives npos and substr keeps the whole text.
  return file.text.substr(0, file.text.find('\x1A'));
}

DWORD ReadConfigValue(const std::wstring& file, const wchar_t* section, const wchar_t* key, wchar_t* buffer,
                      DWORD capacity) {
  // With no room even for the NUL, nothing is written.
  if (capacity == 0) return 0;
  std::optional<FileRead> own;
  const FileRead& read = Read(file, own);
  const auto sectionName = AsciiName(section);
  const auto keyName = AsciiName(key);
  // An unreadable file answers an empty string, still written to the buffer.
  if (read.state.status != ConfigFileStatus::kReadable) return CopyValue({}, buffer, capacity);
  if (read.ini && sectionName && keyName) {
    const std::string* value = read.ini->Find(*sectionName, *keyName);
    return CopyValue(value == nullptr ? std::wstring() : base::Utf8ToWide(*value), buffer, capacity);
  }
  // Reached for cut files, text PlainIni would not parse, or non-ASCII names; such a text at a
  // path of MAX_PATH or more was already turned away as kPathTooLong.
  ++gReads;
  return GetPrivateProfileStringW(section, key, L"", buffer, capacity, read.path.c_str());
}

bool ConfigHasKey(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  std::optional<FileRead> own;
  const FileRead& read = Read(file, own);
  if (read.state.status != ConfigFileStatus::kReadable) return false;
  const auto sectionName = AsciiName(section);
  const auto keyName = AsciiName(key);
  if (read.ini && sectionName && keyName) return read.ini->Find(*sectionName, *keyName) != nullptr;
  // Windows' reader lists the section's key names.
  std::vector<wchar_t> names(32 * 1024);
  const DWORD length =
      GetPrivateProfileStringW(section, nullptr, L"", names.data(), static_cast<DWORD>(names.size()), read.path.c_str());
  // The list is NUL-separated names and the length excludes the final NUL: for "a\0bb\0\0" it is
  // 5, so start takes 0, then 2, then 5 and stops.
  for (DWORD start = 0; start < length;) {
    const wchar_t* name = names.data() + start;
    if (CompareStringOrdinal(name, -1, key, -1, TRUE) == CSTR_EQUAL) return true;
    start += static_cast<DWORD>(wcslen(name)) + 1;
  }
  return false;
}

size_t ConfigReadsForTest() { return gReads.load(); }
