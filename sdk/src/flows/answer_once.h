// One answer per export call: an export's guard answers a caught exception
// with the export's own failure, but never after the export has answered.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

class AnswerOnce {
 public:
  using Deliver = void (*)(int32_t code, std::wstring msg, std::wstring data);

  explicit AnswerOnce(Deliver deliver) : deliver_(deliver) {}
  AnswerOnce(const AnswerOnce&) = delete;
  AnswerOnce& operator=(const AnswerOnce&) = delete;

  void operator()(int32_t code, std::wstring msg, std::wstring data = {}) {
    if (answered_) return;
    answered_ = true;
    deliver_(code, std::move(msg), std::move(data));
  }

 private:
  Deliver deliver_;
  bool answered_ = false;
};
