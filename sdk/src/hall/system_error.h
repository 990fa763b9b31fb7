// A system call of the hall's dispatcher failed. The error carries the
// system's code in its text, so the export guard's log line names it.
#pragma once

#include <stdexcept>
#include <string>

class SystemError : public std::runtime_error {
 public:
  SystemError(const char* call, unsigned long code)
      : std::runtime_error(std::string(call) + " failed, system error " + std::to_string(code)), code_(code) {}
  unsigned long code() const noexcept { return code_; }

 private:
  unsigned long code_;
};
