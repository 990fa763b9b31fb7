// Platform answers and chat records come from outside the game: the answer
// rule and the chat record checks must survive any bytes, and a record that
// passes is always a JSON object the stamp can write into.
#include <cstddef>
#include <cstdint>
#include <string>

#include "flows/chat_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  const ChatFamilyAnswer answer = ReadChatFamilyAnswer(text);
  if (!answer.readable && (answer.code != -1 || !answer.msg.empty() || !answer.data.empty())) __builtin_trap();

  ChatRecordCheck check = CheckChatRecord(text, true, "10086");
  if (check.failure.empty() != (check.record != nullptr)) __builtin_trap();
  if (check.record) {
    if (!cJSON_IsObject(check.record.get())) __builtin_trap();
    StampChatRecord(check.record.get(), "10086", 1700000000);
    if (cJSON_GetStringValue(cJSON_GetObjectItem(check.record.get(), "user_id")) != std::string("10086")) {
      __builtin_trap();
    }
  }
  return 0;
}
