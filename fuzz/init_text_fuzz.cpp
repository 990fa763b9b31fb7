// The initialisation's own text handling, fed from the launch text and the
// platform's answer: none of it may crash, and each keeps its promises.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "channels/anti_addiction.h"
#include "channels/feihuo_values.h"
#include "channels/game360_text.h"
#include "flows/init_rules.h"
#include "text/cjson_ptr.h"
#include "text/json_integer.h"
#include "text/jwt.h"
#include "text/launch_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // DecodeJwtPayload reports to stderr; keep the run's output readable. The
  // fuzzer's own reports keep the stream they started with, and the
  // sanitizers write to the descriptor.
  stderr = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  size_t lines = 0;
  const FeihuoValues values = ReadFeihuoValues(text, [&](const std::string&) { ++lines; });
  if (lines < 2) __builtin_trap();  // the position line and the values line at least
  FeihuoChannelData({}, values);

  // The rename changes at most one key, by exactly the length difference of the keys.
  const std::string renamed = ChangeServerIdKey(text, "ku25_server_id=");
  if (renamed != text && renamed.size() != text.size() + 5) __builtin_trap();

  if (const auto number = LeadingInt32(text); number && text.empty() && *number != 0) __builtin_trap();
  JwtVipLevel(text);

  const InitAnswer answer = ReadInitAnswer(text);
  if ((answer.kind == InitAnswer::Kind::kSucceeded) != (answer.data != nullptr)) __builtin_trap();
  BindPhoneUrlBase(answer.data);
  ReadSdk360InitValues(answer.data);

  if (size >= 5) {
    int32_t result = 0;
    for (int i = 0; i < 4; ++i) result = static_cast<int32_t>((static_cast<uint32_t>(result) << 8) | data[i]);
    const AntiAddictionDecision decision = DecideAntiAddiction(result, data[4] % 24);
    if (decision.logLines.empty() || (result == -2 && decision.allowed)) __builtin_trap();
  }

  // The game data reads back member for member, whatever the texts hold.
  const PrintedGameData printed = PrintGameData({text, text, "", text, "pc"});
  if (printed.status != PrintedGameData::Status::kPrinted) return 0;
  CJsonPtr back(cJSON_Parse(printed.text.c_str()));
  if (back == nullptr || cJSON_GetArraySize(back.get()) != 5) __builtin_trap();
  const cJSON* key = cJSON_GetObjectItemCaseSensitive(back.get(), "callback_key");
  // cJSON texts end at a NUL byte.
  if (!cJSON_IsString(key) || std::string(key->valuestring) != std::string(text.c_str())) __builtin_trap();
  return 0;
}
