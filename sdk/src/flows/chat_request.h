// What the chat report, text filter and VIP card exports check and send, and
// how they read the platform's answer. No Windows call, so it also builds
// natively for fuzzing.
#pragma once

#include <cstdint>
#include <string>

#include "answers/answer_cause.h"
#include "text/cjson_ptr.h"

// The platform answer as these four exports read it (their own rule: a
// missing code is -1, any data is passed on).
struct ChatFamilyAnswer {
  bool readable = false;  // false: the export answers its own failure (200)
  int32_t code = -1;      // -1 when the answer has no "code"
  std::string msg;        // UTF-8; "" when there is none
  std::string data;       // compact JSON of "data"; "" when there is none
};

// Not JSON (also the empty answer of a failed transfer), or a "code" that is
// not a whole number within 32 bits: not readable.
ChatFamilyAnswer ReadChatFamilyAnswer(const std::string& answer);

// The chat record's checks in their order. On success `record` holds the
// parsed record; otherwise `failure` is the answer's message (UTF-16) and
// `cause` its cause.
struct ChatRecordCheck {
  std::wstring failure;
  AnswerCause cause = AnswerCause::kNone;
  CJsonPtr record;
};
ChatRecordCheck CheckChatRecord(const std::string& utf8Record, bool loggedIn, const std::string& userId);

// The stored user id and the time (decimal seconds since 1970) as strings,
// each replacing a member of that name where it stands, else appended.
void StampChatRecord(cJSON* record, const std::string& userId, int64_t now);

// {"text": text, "scene": scene}.
CJsonPtr FilterRequest(const std::string& utf8Text, int32_t scene);

// The game's ids from the session that every request of these exports carries.
struct SessionIds {
  std::string channel;
  std::string gameId;
  std::string pfGameId;
  std::string packageId;
};

// channel, game_id, pf_game_id, package_id in this order, each only when its
// value is not empty and the request has no member of that name yet.
void AddSessionIds(cJSON* request, const SessionIds& ids);

// Adds name=value (a string) unless value is empty or the member is there.
void AddIfMissing(cJSON* request, const char* name, const std::string& value);
