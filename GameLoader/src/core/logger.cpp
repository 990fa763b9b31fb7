/*
 * Sets up the process-wide log writer and sends lines to it. Instance builds one Logger from
 * LoggerDirectory and the system Environment. The constructor probes that folder, falls back to
 * the console user's Documents, and opens the sinks the result allows. Each write formats and
 * redacts the line, then sends it under the lock to each enabled sink whose level passes.
 */
#include "core/logger.h"

#include <windows.h>
#include <share.h>
#include <shlobj.h>
#include <wtsapi32.h>

#include "base/module_path.h"
#include "base/system_library.h"
#include "base/text_convert.h"
#include "base/unique_any.h"
#include "core/log_redact.h"

// A function-local static, so it exists before anyone sets it. Instance reads it only once, so a
// later change does not move the log.
std::wstring& LoggerDirectory() {
  static std::wstring directory;
  return directory;
}

bool DirectoryExists(const std::wstring& path) {
  if (path.empty()) return false;
  std::wstring p = path;
  if (p.back() == L'\\') p.pop_back();
  const DWORD attributes = GetFileAttributesW(p.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

std::optional<std::wstring> ConsoleUserDocuments() {
  const DWORD session = WTSGetActiveConsoleSessionId();
  // WTSGetActiveConsoleSessionId returns 0xFFFFFFFF when no session is attached to the console.
  if (session == 0xFFFFFFFF) return std::nullopt;
  // Only this fallback needs wtsapi32: it is not loaded on an ordinary run.
  const auto queryUserToken =
      base::FindSystemFunction<decltype(WTSQueryUserToken)>(L"wtsapi32.dll", "WTSQueryUserToken");
  HANDLE rawToken = nullptr;
  if (!queryUserToken || !queryUserToken(session, &rawToken) || !rawToken) return std::nullopt;
  base::unique_handle token(rawToken);
  base::unique_cotaskmem_ptr<ITEMIDLIST> list;
  std::wstring folder;
  // With the console user's token, the shell resolves that user's Documents folder. A failure
  // leaves folder empty, so the result is "" rather than nullopt.
  if (SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_PERSONAL, token.get(), 0, list.put())) && list) {
    wchar_t path[MAX_PATH] = {};
    if (SHGetPathFromIDListW(list.get(), path)) folder = std::wstring(path) + L"\\";
  }
  return folder;
}

LogTime LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

std::wstring ModuleBaseName() {
  const std::wstring path = base::ModulePath(nullptr);
  // Without a separator, npos + 1 wraps to 0 and the whole path stays; "C:\Games\Loader.exe" gives
  // "Loader.exe".
  return path.substr(path.find_last_of(L"\\/") + 1);
}

}  // namespace

Logger::Environment Logger::SystemEnvironment() {
  return {ConsoleUserDocuments, [] { return DirectoryExists(L"D:\\"); }, LocalNow, ModuleBaseName()};
}

Logger& Logger::Instance() {
  static Logger logger(LoggerDirectory(), SystemEnvironment());
  return logger;
}

bool Logger::ProbeDirectory() const {
  // Created anew and deleted again: only whether the folder takes a file matters.
  const std::wstring probe = directory_ + L"debug.txt";
  base::unique_hfile file(CreateFileW(probe.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.is_valid()) return false;
  // Closed first because it was opened without FILE_SHARE_DELETE, so DeleteFileW would fail while
  // it is still open.
  file.reset();
  DeleteFileW(probe.c_str());
  return true;
}

Logger::Logger(std::wstring directory, Environment environment)
    : directory_(std::move(directory)), environment_(std::move(environment)) {
  bool probed = ProbeDirectory();
  if (!probed && environment_.consoleUserDocuments) {
    if (const std::optional<std::wstring> documents = environment_.consoleUserDocuments()) {
      directory_ = *documents;
      probed = ProbeDirectory();
    }
  }
  const std::wstring path = directory_ + environment_.moduleBaseName;
  // Only a folder that took the probe gets the file sink. Otherwise drive D decides whether stderr
  // and debugger output are used. With neither, nothing opens, initialised_ stays false and every
  // write is dropped.
  if (probed) {
    open(path, kFile | kStderr | kDebugger);
  } else if (environment_.driveDExists && environment_.driveDExists()) {
    open(path, kStderr | kDebugger);
  }
}

Logger::~Logger() {
  if (stream_) std::fclose(stream_);
}

void Logger::open(const std::wstring& path, int sinks) {
  // Every sink's level becomes 2, so lines of level 0 to 2 pass.
  fileLevel_ = stderrLevel_ = debugLevel_ = 2;
  if ((sinkFlags_ & kFile) && stream_) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (fileName_ != path) fileName_ = DatedLogFileName(path, environment_.now());
  if (sinks & kFile) stream_ = _wfsopen(fileName_.c_str(), L"a", _SH_DENYNO);
  sinkFlags_ = sinks;
  initialised_ = true;
}

void Logger::writeW(unsigned level, const char* sourceFile, int line, const char* function,
                    const std::wstring& message) {
  write(level, sourceFile, line, function, base::WideToCodePage(CP_THREAD_ACP, message.c_str()));
}

void Logger::write(unsigned level, const char* sourceFile, int line, const char* function,
                   const std::string& message) {
  if (!initialised_) return;
  const std::string text =
      RedactForLog(FormatLogLine(environment_.now(), sourceFile, line, function, message));
  // Formatting and redaction run before the lock is taken. Only the sink output is serialised, so
  // lines from concurrent callers are written whole.
  const auto hold = lock_.lock_exclusive();
  if ((sinkFlags_ & kFile) && level <= fileLevel_ && stream_) {
    std::fputs(text.c_str(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
  }
  if ((sinkFlags_ & kStderr) && level <= stderrLevel_) {
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
  }
  if ((sinkFlags_ & kDebugger) && level <= debugLevel_) OutputDebugStringA((text + "\r\n").c_str());
}
