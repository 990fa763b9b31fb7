// Orders come from the game, make_order answers from the network: checking,
// building and reading never crash, an order value never adds or loses a
// request member, and amounts keep their value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "flows/pay_order_check.h"
#include "flows/pay_order_request.h"
#include "channels/pay_page_text.h"
#include "text/query_json.h"

namespace {

// Counts the direct members by walking the child/next chain; a null object counts 0.
int MemberCount(const cJSON* object) {
  int count = 0;
  for (const cJSON* m = object != nullptr ? object->child : nullptr; m != nullptr; m = m->next) ++count;
  return count;
}

// Only object texts that checkPayParams accepts go on. For these the user rule must succeed, and
// the request must hold the two common pairs followed by one member per named order member, in
// order and with the same value text. For example, {"a":1,"b":"x"} gives os, channel, a, b.
void CheckOrder(const std::string& input) {
  if (!IsJsonObjectText(input)) return;
  CJsonPtr order(cJSON_Parse(input.c_str()));
  if (!order || !checkPayParams(order.get()).empty()) return;
  if (!ApplyPayUserRule(order.get(), "42")) __builtin_trap();
  const std::string common = "os=5&channel=tarno";
  CJsonPtr request = BuildMakeOrderRequest(common, order.get(), false);
  int named = 0;
  for (const cJSON* m = order->child; m != nullptr; m = m->next) named += m->string != nullptr;
  if (MemberCount(request.get()) != 2 + named) __builtin_trap();
  // Skips the two common members. With no named order members this is null, but the loop below
  // never dereferences it.
  const cJSON* member = request->child->next->next;
  for (const cJSON* m = order->child; m != nullptr; m = m->next) {
    if (m->string == nullptr) continue;
    if (std::strcmp(member->string, m->string) != 0 || QueryValueText(m) != member->valuestring) __builtin_trap();
    member = member->next;
  }
  // For the hall, the last member must be "ext", a string that parses back to a JSON object.
  CJsonPtr hall = BuildMakeOrderRequest(common, order.get(), true);
  const cJSON* last = hall->child;
  while (last->next != nullptr) last = last->next;
  if (std::strcmp(last->string, "ext") != 0 || !cJSON_IsString(last)) __builtin_trap();
  CJsonPtr ext(cJSON_Parse(last->valuestring));
  if (!cJSON_IsObject(ext.get())) __builtin_trap();
}

// Any answer text: a made order must carry data, page params must come without a problem, and a
// hall object must begin with "action" even when parsed is null.
void CheckAnswer(const std::string& input) {
  const PlatformAnswer answer = ReadPlatformAnswer(input);
  const MakeOrderOutcome outcome = ClassifyMakeOrderAnswer(answer);
  if (outcome == MakeOrderOutcome::kMade && answer.data == nullptr) __builtin_trap();
  CJsonPtr parsed(cJSON_Parse(input.c_str()));
  const PayPageParams page = ReadPayPageParams(parsed.get());
  if (page.params && page.problem.size() != 0) __builtin_trap();
  CJsonPtr hall = BuildHallPayObject(page.params.get(), parsed.get());
  if (!hall || std::strcmp(hall->child->string, "action") != 0) __builtin_trap();
  RoundedAmountFen(cJSON_GetObjectItem(parsed.get(), "amount"));
  PayIdText(cJSON_GetObjectItem(parsed.get(), "order_id"));
  // Only a top-level JSON number reaches the 360 amount.
  if (cJSON_IsNumber(parsed.get())) Sdk360AmountFen(parsed->valuedouble);
}

// Takes the first four bytes as fen in native byte order. For example, 1050 fen must print as
// "10.5" and read back as 10*100 + 5*10 = 1050, and 7 fen as "0.07". A negative fen must read back
// as 0.
void CheckYuan(const uint8_t* data, size_t size) {
  if (size < sizeof(int32_t)) return;
  int32_t fen;
  std::memcpy(&fen, data, sizeof fen);
  const std::string yuan = fenToYuan(fen);
  // The text reads back as the same number of fen (negative ones as 0).
  const size_t dot = yuan.find('.');
  long long back = std::stoll(yuan.substr(0, dot)) * 100;
  if (dot != std::string::npos) {
    const std::string cents = yuan.substr(dot + 1);
    // Cents are one or two digits with no trailing zero, so 1050 is written "10.5", not "10.50".
    // Whole yuan carry no dot.
    if (cents.empty() || cents.size() > 2 || cents.back() == '0') __builtin_trap();
    // A single digit counts tenths: "5" adds 50 fen.
    back += std::stoll(cents) * (cents.size() == 1 ? 10 : 1);
  }
  if (back != (fen < 0 ? 0 : fen)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  CheckOrder(input);
  CheckAnswer(input);
  CheckYuan(data, size);
  return 0;
}
