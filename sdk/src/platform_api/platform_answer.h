// Reading an answer of the platform API the same way in every flow (no Windows
// call): an answer counts only when it is JSON with a "code" that is a whole
// number within 32 bits.
#pragma once

#include <cstdint>
#include <string>

#include "cJSON.h"
#include "text/cjson_ptr.h"

struct PlatformAnswer {
  bool readable = false;      // JSON object with a 32-bit integer "code"
  int32_t code = 0;           // its integer value
  std::string msg;            // "msg" when it is a string, else empty (UTF-8)
  CJsonPtr root;              // the parsed answer
  const cJSON* data = nullptr;  // "data" when it is an object, else NULL
};

PlatformAnswer ReadPlatformAnswer(const std::string& answer);
