// The launcher's one process-wide log writer.
#pragma once
#include <cstdio>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "base/srw_lock.h"
#include "core/log_format.h"

// The folder the log file goes to (trailing backslash). The entry point sets
// it before the first line is logged.
std::wstring& LoggerDirectory();

class Logger {
 public:
  enum Sink : int { kFile = 0x1, kStderr = 0x4, kDebugger = 0x10 };

  // What the Logger asks of the system; replaceable so tests can reach
  // every fallback.
  struct Environment {
    // The console user's Documents folder with a trailing backslash; "" when
    // it cannot be resolved; nullopt when there is no console user or token.
    std::function<std::optional<std::wstring>()> consoleUserDocuments;
    std::function<bool()> driveDExists;
    std::function<LogTime()> now;
    std::wstring moduleBaseName;
  };
  static Environment SystemEnvironment();

  // The process-wide instance, made at the first log call.
  static Logger& Instance();

  Logger(std::wstring directory, Environment environment);
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  void writeW(unsigned level, const char* sourceFile, int line, const char* function,
              const std::wstring& message);
  void write(unsigned level, const char* sourceFile, int line, const char* function,
             const std::string& message);
  void open(const std::wstring& path, int sinks);

  bool initialised() const { return initialised_; }
  const std::wstring& fileName() const { return fileName_; }
  int sinkFlags() const { return sinkFlags_; }
  const std::wstring& directory() const { return directory_; }

 private:
  bool ProbeDirectory() const;

  bool initialised_ = false;
  std::wstring fileName_;
  int sinkFlags_ = 0;
  std::FILE* stream_ = nullptr;
  unsigned fileLevel_ = 2;
  unsigned stderrLevel_ = 2;
  unsigned debugLevel_ = 2;
  std::wstring directory_;
  Environment environment_;
  base::SrwLock lock_;  // the UI thread and the kill-and-wait task both log
};

// False for an empty path; one trailing backslash is ignored.
bool DirectoryExists(const std::wstring& path);

// LOG_LINE(level, "Unit.cpp", "Class::Method", L"text" << number ...)
#define LOG_LINE(level, unit, function, parts)                                     \
  do {                                                                             \
    std::wostringstream logStream_;                                                \
    logStream_ << parts;                                                           \
    ::Logger::Instance().writeW((level), (unit), __LINE__, (function), logStream_.str()); \
  } while (0)
