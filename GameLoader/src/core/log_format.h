// The text of one log line and the log file's name; no system calls here.
#pragma once
#include <string>

struct LogTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
};

// The part of a source path after its last backslash, unless that backslash
// is the first character; otherwise the whole path.
std::string LogFileLabel(const std::string& sourcePath);

// "<time> [<label><<line>><function>] : <message>", the time with the
// milliseconds right-aligned in three places and padded with blanks.
std::string FormatLogLine(const LogTime& time, const std::string& sourcePath, int line,
                          const std::string& function, const std::string& message);

// "<path>_<year>_<month>_<day>.log", month and day without leading zeros.
std::wstring DatedLogFileName(const std::wstring& path, const LogTime& date);
