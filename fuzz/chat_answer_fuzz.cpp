// Platform answers and chat records come from outside the game: the answer
// rule and the chat record checks must survive any bytes, and a record that
// passes is always a JSON object the stamp can write into. The text of each
// member of a parsed answer is found where cJSON read it, and a code that its
// text shows to be a 32-bit integer reads as the same integer once parsed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "flows/chat_request.h"
#include "text/cjson_ptr.h"
#include "text/json_integer.h"
#include "text/json_member_text.h"

namespace {

void CheckMemberTexts(const std::string& text) {
  CJsonPtr parsed(cJSON_ParseWithLengthOpts(text.c_str(), std::strlen(text.c_str()), nullptr, false));
  if (!cJSON_IsObject(parsed.get())) return;
  size_t index = 0;
  for (const cJSON* member = parsed->child; member != nullptr; member = member->next, ++index) {
    const auto written = RootMemberText(text, index);
    if (!written) __builtin_trap();
    if (const auto fromText = Int32FromNumberText(*written)) {
      if (!cJSON_IsNumber(member) || Int32Value(member) != fromText) __builtin_trap();
    }
  }
  if (RootMemberText(text, index)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  CheckMemberTexts(text);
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
