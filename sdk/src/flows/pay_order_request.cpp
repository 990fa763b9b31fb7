/*
 * Builds the make_order request from the common text and the order, adding the hall's ext text
 * where the row asks for it, and sorts the platform's answer into three outcomes. The pay flow
 * sends the request and uses the outcome to choose between a failure answer and the pay page.
 */
#include "flows/pay_order_request.h"

#include "text/cjson_ptr.h"
#include "text/query_json.h"

namespace {

bool IsNonEmptyString(const cJSON* item) {
  return cJSON_IsString(item) && item->valuestring != nullptr && item->valuestring[0] != '\0';
}

void CopyIfNonEmpty(cJSON* ext, const char* name, const cJSON* source) {
  if (IsNonEmptyString(source)) cJSON_AddStringToObject(ext, name, source->valuestring);
}

}  // namespace

std::string BuildHallOrderExt(const cJSON* request) {
  CJsonPtr ext(cJSON_CreateObject());
  // If the allocation fails, empty text comes back, and BuildMakeOrderRequest still adds it as
  // ext.
  if (!ext) return {};
  // Lookups ignore letter case and take the first match, so when both the common text and the
  // order hold "id", the common value is used.
  CopyIfNonEmpty(ext.get(), "openid", cJSON_GetObjectItem(request, "id"));
  CopyIfNonEmpty(ext.get(), "openkey", cJSON_GetObjectItem(request, "key"));
  const cJSON* pf = cJSON_GetObjectItem(request, "pf");
  cJSON_AddStringToObject(ext.get(), "pf", IsNonEmptyString(pf) ? pf->valuestring : "qqgame");
  CopyIfNonEmpty(ext.get(), "pfkey", cJSON_GetObjectItem(request, "pfkey"));
  for (const char* name : {"count", "product_url", "product_name", "product_desc"}) {
    CopyIfNonEmpty(ext.get(), name, cJSON_GetObjectItem(request, name));
  }
  return CJsonText(ext.get());
}

CJsonPtr BuildMakeOrderRequest(const std::string& commonText, const cJSON* order, bool hallOrderExt) {
  CJsonPtr request(QueryToJson(commonText));
  if (!request) return nullptr;
  for (const cJSON* member = order != nullptr ? order->child : nullptr; member != nullptr; member = member->next) {
    if (member->string == nullptr) continue;
    // Added as it stands: a value with "&" or "=" cannot add or cut members.
    cJSON_AddStringToObject(request.get(), member->string, QueryValueText(member).c_str());
  }
  if (hallOrderExt) {
    // The ext is built before the old ext members are removed, and the loop removes every one of
    // any case, so one ext remains and it is last.
    const std::string ext = BuildHallOrderExt(request.get());
    while (cJSON_GetObjectItem(request.get(), "ext") != nullptr) cJSON_DeleteItemFromObject(request.get(), "ext");
    cJSON_AddStringToObject(request.get(), "ext", ext.c_str());
  }
  return request;
}

MakeOrderOutcome ClassifyMakeOrderAnswer(const PlatformAnswer& answer) {
  if (!answer.readable) return MakeOrderOutcome::kUnreadable;
  if (answer.code != 0) return MakeOrderOutcome::kRefused;
  return answer.data != nullptr ? MakeOrderOutcome::kMade : MakeOrderOutcome::kUnreadable;
}
