/*
 * Builds log text without any system calls. FormatLogLine stamps the time, cuts the source path
 * down to its label with LogFileLabel, and joins the line number, function and message.
 * DatedLogFileName appends the date to a base path.
 */
#include "core/log_format.h"

#include <cstdio>

std::string LogFileLabel(const std::string& sourcePath) {
  const size_t slash = sourcePath.rfind('\\');
  // A backslash at index 0 keeps the whole path, so "\x.cpp" stays "\x.cpp", while "src\x.cpp"
  // becomes "x.cpp".
  if (slash == std::string::npos || slash == 0) return sourcePath;
  return sourcePath.substr(slash + 1);
}

std::string FormatLogLine(const LogTime& t, const std::string& sourcePath, int line,
                          const std::string& function, const std::string& message) {
  char stamp[64];
  // %3d pads with blanks rather than zeros, so 7 ms prints as "  7"; month, day and the time
  // fields get two zero-padded places.
  std::snprintf(stamp, sizeof stamp, "%d-%02d-%02d %02d:%02d:%02d.%3d", t.year, t.month, t.day,
                t.hour, t.minute, t.second, t.millisecond);
  std::string out = stamp;
  out += " [";
  out += LogFileLabel(sourcePath);
  out += '<';
  out += std::to_string(line);
  out += '>';
  out += function;
  out += "] : ";
  out += message;
  return out;
}

// Month 3, day 9 ends the name in "_3_9.log", with no zero padding.
std::wstring DatedLogFileName(const std::wstring& path, const LogTime& d) {
  return path + L"_" + std::to_wstring(d.year) + L"_" + std::to_wstring(d.month) + L"_" +
         std::to_wstring(d.day) + L".log";
}
