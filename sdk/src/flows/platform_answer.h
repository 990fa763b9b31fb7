// Reading an answer of the platform API the same way in every flow (no Windows
// call): an answer counts only when it is JSON with a numeric "code".
#pragma once

#include <cstdint>
#include <string>

#include "cJSON.h"
#include "text/cjson_ptr.h"

struct PlatformAnswer {
  bool readable = false;      // JSON object with a numeric "code"
  int32_t code = 0;           // its integer value
  std::string msg;            // "msg" when it is a string, else empty (UTF-8)
  CJsonPtr root;              // the parsed answer
  const cJSON* data = nullptr;  // "data" when it is an object, else NULL
};

PlatformAnswer ReadPlatformAnswer(const std::string& answer);
