#include "flows/platform_answer.h"

// Parses once and keeps the tree in root; data points into that tree and stays valid only while
// the PlatformAnswer lives.
PlatformAnswer ReadPlatformAnswer(const std::string& answer) {
  PlatformAnswer read;
  read.root.reset(cJSON_Parse(answer.c_str()));
  if (!cJSON_IsObject(read.root.get())) return read;
  const cJSON* code = cJSON_GetObjectItem(read.root.get(), "code");
  if (!cJSON_IsNumber(code)) return read;
  read.readable = true;
  read.code = code->valueint;
  if (const char* msg = cJSON_GetStringValue(cJSON_GetObjectItem(read.root.get(), "msg"))) read.msg = msg;
  const cJSON* data = cJSON_GetObjectItem(read.root.get(), "data");
  if (cJSON_IsObject(data)) read.data = data;
  return read;
}
