/*
 * Parses an answer once and keeps the cJSON tree in the returned value, so data, which points into
 * root, is valid only while that root lives.
 */
#include "platform_api/platform_answer.h"

#include "text/json_integer.h"

PlatformAnswer ReadPlatformAnswer(const std::string& answer) {
  PlatformAnswer read;
  // Text that does not parse gives NULL, which cJSON_IsObject rejects, so readable stays false.
  read.root.reset(cJSON_Parse(answer.c_str()));
  if (!cJSON_IsObject(read.root.get())) return read;
  const std::optional<int32_t> code = Int32Value(cJSON_GetObjectItem(read.root.get(), "code"));
  // A missing code, or one Int32Value does not accept, leaves the answer unreadable even though
  // root holds the parse.
  if (!code) return read;
  read.readable = true;
  read.code = *code;
  if (const char* msg = cJSON_GetStringValue(cJSON_GetObjectItem(read.root.get(), "msg"))) read.msg = msg;
  const cJSON* data = cJSON_GetObjectItem(read.root.get(), "data");
  if (cJSON_IsObject(data)) read.data = data;
  return read;
}
