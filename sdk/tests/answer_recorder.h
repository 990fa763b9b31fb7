// The game's side of the unit tests: a registered callback that keeps every
// answer, and adds it to the test's timeline.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "platform_stub.h"
#include "qonet.h"

struct GameAnswer {
  std::string type;
  int code;
  std::string msg;
  std::string data;
  bool operator==(const GameAnswer&) const = default;
};

inline std::vector<GameAnswer>& RecordedAnswers() {
  static std::vector<GameAnswer> answers;
  return answers;
}

// A game that calls an export from inside its callback: the next answer of
// `type` runs `call` once it is recorded.
struct InsideCall {
  std::string type;
  void (*call)() = nullptr;
};
inline InsideCall& PendingInsideCall() {
  static InsideCall pending;
  return pending;
}
inline void CallInsideNextAnswer(const std::string& type, void (*call)()) { PendingInsideCall() = {type, call}; }

inline void RecordGameAnswer(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data, const wchar_t*) {
  RecordedAnswers().push_back({base::WideToUtf8(type), code, base::WideToUtf8(msg), base::WideToUtf8(data)});
  TestTimeline().push_back("answer " + base::WideToUtf8(type) + " " + std::to_string(code));
  InsideCall& pending = PendingInsideCall();
  if (pending.call != nullptr && pending.type == RecordedAnswers().back().type) {
    void (*call)() = pending.call;
    pending = {};
    call();
  }
}

// Registers the recorder and clears what earlier tests left.
inline void StartRecordingAnswers() {
  RecordedAnswers().clear();
  TestTimeline().clear();
  PendingInsideCall() = {};
  RegisterCallback(RecordGameAnswer);
}

inline std::ostream& operator<<(std::ostream& out, const GameAnswer& a) {
  return out << "{" << a.type << ", " << a.code << ", \"" << a.msg << "\", \"" << a.data << "\"}";
}
