/*
 * Validates a game's pay order and sets the user id it is sent with. checkPayParams only reads the
 * order and reports the first problem it finds. ApplyPayUserRule then writes the user id into the
 * same cJSON tree before the request is built.
 */
#include "flows/pay_order_check.h"

#include <cstdlib>

#include "flows/role_rules.h"

namespace {

constexpr const char* kRequiredMembers[] = {"cp_product_id", "server_id",    "server_name", "role_id",
                                            "role_name",     "role_level",   "product_name", "product_desc",
                                            "amount",        "count",        "notify_url"};

// Widens byte by byte, so only ASCII names such as those in kRequiredMembers come out right.
std::wstring WidenAscii(const char* text) {
  std::wstring out;
  for (; *text != '\0'; ++text) out += static_cast<wchar_t>(static_cast<unsigned char>(*text));
  return out;
}

// Strings count by their leading number (atof), numbers by their value; any
// other type is not looked at.
bool AmountAtMostZero(const cJSON* amount) {
  // Example: "5yuan" reads as 5 and passes, while "abc" reads as 0 and is refused; a NaN number is
  // refused too, since NaN > 0 is false.
  if (cJSON_IsString(amount)) return std::atof(amount->valuestring != nullptr ? amount->valuestring : "") <= 0;
  if (cJSON_IsNumber(amount)) return !(amount->valuedouble > 0);
  return false;
}

bool IsNonEmptyString(const cJSON* item) {
  return cJSON_IsString(item) && item->valuestring != nullptr && item->valuestring[0] != '\0';
}

}  // namespace

std::wstring checkPayParams(const cJSON* order) {
  for (const char* name : kRequiredMembers) {
    if (cJSON_GetObjectItem(order, name) == nullptr) return L"调用QO_PAY()缺少必须参数:" + WidenAscii(name);
  }
  if (AmountAtMostZero(cJSON_GetObjectItem(order, "amount"))) return L"调用QO_PAY()时下单金额需大于0";
  // isFieldEmpty counts a number with integer part 0, such as 0.5, as empty.
  if (isFieldEmpty(order, "product_name")) {
    return L"调用QO_PAY()时如下参数: product_name 不能为空";
  }
  return {};
}

bool ApplyPayUserRule(cJSON* order, const std::string& storedUserId) {
  if (storedUserId.empty()) return IsNonEmptyString(cJSON_GetObjectItem(order, "user_id"));
  cJSON* value = cJSON_CreateString(storedUserId.c_str());
  if (value == nullptr) return false;
  if (cJSON_GetObjectItem(order, "user_id") != nullptr) {
    cJSON_ReplaceItemInObject(order, "user_id", value);
  } else {
    cJSON_AddItemToObject(order, "user_id", value);
  }
  return true;
}
