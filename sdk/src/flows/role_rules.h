// The checks and request building of role reports (no Windows call): what the
// game's role JSON must hold, how it is normalised, and the request the
// platform receives.
#pragma once

#include <string>

#include "cJSON.h"
#include "answers/answer_cause.h"
#include "text/cjson_ptr.h"

// The member (name compared without regard to case) is an empty string or a
// number whose integer value is 0. Absent or of another type: false.
bool isFieldEmpty(const cJSON* object, const std::string& name);

// The first problem of the role, empty when it is acceptable. Normalises
// "balance" in role: a number becomes its whole part in decimal, a text is cut
// before its first ".".
std::wstring checkRoleParams(cJSON* role);

// The role JSON of the library's own reports: roleText when it is a JSON
// object, else the default role; "event_type" := eventType (moved last), and
// "user_id" := userId (moved last) when userId is not empty. Unformatted;
// empty when it cannot be printed.
std::string buildAutoRoleInfo(const char* eventType, const std::string& roleText, const std::string& userId);

// "event_type" of a role: a number's integer value, a string's leading
// decimal number (atol), else 0.
long RoleEventType(const cJSON* role);

// The outcome of the checks, before any request or side call.
struct RoleCheck {
  enum class Outcome { kIntercepted, kRefused, kAccepted };
  Outcome outcome = Outcome::kRefused;
  long eventType = 0;
  std::wstring refusal;  // kRefused: the whole answer text
  AnswerCause cause = AnswerCause::kInvalidArgument;  // kRefused: its cause
  CJsonPtr sent;         // kAccepted: the role as it is sent
};

// Checks the game's text (UTF-8) and builds what is sent. Reports of event
// types 1 and 5 from the game are intercepted (the library sends those
// itself); internalReport skips that. sessionUserId replaces any "user_id".
RoleCheck CheckRoleReport(const std::string& text, bool internalReport, const std::string& sessionUserId);

// The request object: the common fields (pair text) as strings, then every
// member of sent as a string in its query text form, in order, duplicates
// kept. Values are added as they are, so a value holding "&" or "=" stays one
// value.
CJsonPtr BuildRoleRequest(const std::string& commonParams, const cJSON* sent);

