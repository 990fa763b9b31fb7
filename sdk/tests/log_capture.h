// Captures the debug log lines written during a test: the log beside the test
// program is removed, logging switched on, and both undone at the end.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

#include "base/text_convert.h"
#include "session/debug_log.h"
#include "session/session.h"
#include "test_support.h"

class LogCapture {
 public:
  LogCapture() : path_(base::Utf8ToWide(GetLogFilePath())) {
    DeleteFileW(path_.c_str());
    Session().sDebugEnabled = true;
  }
  ~LogCapture() {
    Session().sDebugEnabled = false;
    DeleteFileW(path_.c_str());
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // The whole file so far (a line break inside a message starts a line
  // without a time stamp, which Lines() would cut into).
  std::string Text() const { return ReadFileBytes(path_); }

  // The lines so far, without the byte-order mark and the time stamp.
  std::vector<std::string> Lines() const {
    std::string text = ReadFileBytes(path_);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      std::string line = text.substr(start, end - start);
      lines.push_back(line.size() >= 20 ? line.substr(20) : line);
    }
    return lines;
  }

 private:
  std::wstring path_;
};
