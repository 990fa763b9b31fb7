#include "platform_api/api_client.h"

#include <cstdint>
#include <cstring>
#include <ctime>

#include "answers/answer_cause.h"
#include "platform_api/http_transport.h"
#include "platform_api/scramble.h"
#include "session/config_file.h"
#include "session/config_values.h"
#include "session/debug_log.h"
#include "session/log_mask.h"
#include "session/log_prefix.h"
#include "text/cjson_ptr.h"
#include "text/json_integer.h"
#include "text/json_member_text.h"
#include "text/query_json.h"

#ifndef QONET_DEFAULT_API_URL
#error "QONET_DEFAULT_API_URL must come from the build"
#endif

namespace {

HttpPostFunction& PostOverride() {
  static HttpPostFunction post;
  return post;
}

std::string Post(const std::string& url, const std::string& body) {
  if (const HttpPostFunction& post = PostOverride()) return post(url, body);
  return HttpPost(url, body.c_str());
}

// Sets name to the number 1: in place (keeping the position) when a member of
// that name exists in any letter case, else appended.
void SetFlag(cJSON* object, const char* name) {
  if (cJSON_GetObjectItem(object, name) != nullptr) {
    cJSON_ReplaceItemInObject(object, name, cJSON_CreateNumber(1));
  } else {
    cJSON_AddNumberToObject(object, name, 1);
  }
}

bool IsNonEmptyString(const cJSON* item) {
  return cJSON_IsString(item) && item->valuestring != nullptr && item->valuestring[0] != '\0';
}

// Requests of the QQ Game hall carry the player's openid/openkey and a pf.
void ApplyHallRule(cJSON* object) {
  const cJSON* channel = cJSON_GetObjectItem(object, "channel");
  if (!cJSON_IsString(channel) || channel->valuestring == nullptr || std::strcmp(channel->valuestring, "qqgame") != 0) {
    return;
  }
  const cJSON* id = cJSON_GetObjectItem(object, "id");
  if (cJSON_GetObjectItem(object, "openid") == nullptr && IsNonEmptyString(id)) {
    cJSON_AddStringToObject(object, "openid", id->valuestring);
  }
  const cJSON* key = cJSON_GetObjectItem(object, "key");
  if (cJSON_GetObjectItem(object, "openkey") == nullptr && IsNonEmptyString(key)) {
    cJSON_AddStringToObject(object, "openkey", key->valuestring);
  }
  if (!IsNonEmptyString(cJSON_GetObjectItem(object, "pf"))) {
    while (cJSON_GetObjectItem(object, "pf") != nullptr) cJSON_DeleteItemFromObject(object, "pf");
    cJSON_AddStringToObject(object, "pf", "qqgame");
  }
}

// The ts of a scrambled answer as text: a string as it is, a number as its
// integral part.
std::string TimestampText(const cJSON* ts) {
  if (cJSON_IsString(ts)) return ts->valuestring != nullptr ? ts->valuestring : "";
  if (cJSON_IsNumber(ts)) {
    const double value = ts->valuedouble;
    // Outside the 64-bit range the cast would be undefined: saturate.
    if (!(value > -9.2e18)) return std::to_string(INT64_MIN);
    if (!(value < 9.2e18)) return std::to_string(INT64_MAX);
    return std::to_string(static_cast<int64_t>(value));
  }
  return {};
}

void RestoreScrambledData(cJSON* answer, const std::string& tag) {
  cJSON* data = cJSON_GetObjectItem(answer, "data");
  if (!cJSON_IsObject(data)) return;
  const cJSON* d = cJSON_GetObjectItem(data, "d");
  const cJSON* ts = cJSON_GetObjectItem(data, "ts");
  if (!cJSON_IsString(d) || d->valuestring == nullptr || ts == nullptr) return;
  const std::string t = TimestampText(ts);
  if (t.empty()) return;
  const std::string plain = UnscrambleData(d->valuestring, t);
  if (DebugLogEnabled()) WriteLog(tag + " decrypted: " + LogPrefix(plain));
  if (cJSON* parsed = cJSON_Parse(plain.c_str())) cJSON_ReplaceItemInObject(answer, "data", parsed);
}

// The answer's code must be a whole number within 32 bits as the platform
// wrote it. Once parsed (and printed again for the caller) 1e-999 would be 0
// and 0.9 or 1e10 would be read after rounding, so such a code goes on as
// text, which every caller takes for an unreadable answer.
void SetAsideUnreadableCode(cJSON* answer, const std::string& text, const std::string& tag) {
  const cJSON* code = cJSON_GetObjectItem(answer, "code");
  if (!cJSON_IsNumber(code)) return;
  size_t index = 0;
  for (const cJSON* member = answer->child; member != code; member = member->next) ++index;
  const std::optional<std::string_view> written = RootMemberText(text.c_str(), index);
  if (written && Int32FromNumberText(*written)) return;
  const std::string shown = written ? std::string(*written) : std::string();
  WriteLog(tag + " code is not a 32-bit integer: " + LogPrefix(shown));
  // The first member of that name, so code is the one replaced.
  const std::string name = code->string;
  cJSON_ReplaceItemInObjectCaseSensitive(answer, name.c_str(), cJSON_CreateString(shown.c_str()));
}

// How the answer went, for the cause of the export's answer: a JSON answer by
// its code (as every flow reads it), anything else as the failure it is.
void NoteAnswerOutcome(const std::string& answer, const cJSON* parsed) {
  if (parsed == nullptr) {
    if (!answer.empty() || ExchangeCause() == AnswerCause::kNone) {
      NoteExchangeCause(AnswerCause::kAnswerNotJson);
    } else if (ApiBaseUrl().find(kApiUrlPlaceholder) != std::string::npos) {
      // Whatever the name's lookup gave: the template's host was never meant to be reached.
      NoteExchangeCause(AnswerCause::kApiUrlPlaceholder);
    }
    return;
  }
  const cJSON* code = cJSON_GetObjectItem(parsed, "code");
  if (!cJSON_IsObject(parsed) || !cJSON_IsNumber(code)) {
    NoteExchangeCause(AnswerCause::kAnswerUnreadable);
  } else {
    NoteExchangeCause(code->valuedouble == 0 ? AnswerCause::kOk : AnswerCause::kPlatformRefused);
  }
}

}  // namespace

std::string& GetCommonParamsCache() {
  static std::string cache;
  return cache;
}

std::string ApiBaseUrlFrom(const std::string& configured) {
  std::string url = WithoutTrailingSlashes(configured);
  return url.empty() ? std::string(QONET_DEFAULT_API_URL) : url;
}

std::string ApiBaseUrl() {
  // A deployment setting: read once (an ini read costs more than the rest of
  // a request's own work).
  static const std::string url = ApiBaseUrlFrom(ReadSetting(L"api_url"));
  return url;
}

void SetHttpPostForTest(HttpPostFunction post) { PostOverride() = std::move(post); }

void MergeCommonParams(cJSON* request) {
  const std::string& cache = GetCommonParamsCache();
  if (cache.empty() || request == nullptr) return;
  CJsonPtr common(QueryToJson(cache));
  if (!common) return;
  for (const cJSON* item = common->child; item != nullptr; item = item->next) {
    if (item->string == nullptr || cJSON_GetObjectItem(request, item->string) != nullptr) continue;
    if (cJSON_IsString(item)) {
      cJSON_AddStringToObject(request, item->string, item->valuestring);
    } else if (cJSON_IsNumber(item)) {
      cJSON_AddNumberToObject(request, item->string, item->valuedouble);
    }
  }
}

ApiRequest BuildApiRequest(const std::string& baseUrl, const std::string& ct, const std::string& ac, cJSON* params) {
  const std::string ts = std::to_string(static_cast<long long>(std::time(nullptr)));
  CJsonPtr work(params != nullptr ? cJSON_Duplicate(params, true) : cJSON_CreateObject());
  ApiRequest request;
  request.biz = "{}";
  if (work) {
    SetFlag(work.get(), "is_jsdk");
    SetFlag(work.get(), "is_encrypt_sdk");
    ApplyHallRule(work.get());
    request.biz = CJsonText(work.get());
    if (request.biz.empty()) request.biz = "{}";
    work.reset();
  }
  request.url = baseUrl + "/?ct=" + ct + "&ac=" + ac;
  request.body = "p=" + UrlEncodeUnreserved(ScrambleBody(request.biz, ts)) + "&ts=" + ts + "&is_jsdk=1&js=1";
  return request;
}

std::string ApiClient(const std::string& ct, const std::string& ac, cJSON* params) {
  const ApiRequest request = BuildApiRequest(ApiBaseUrl(), ct, ac, params);
  const std::string tag = "[ApiClient] " + ct + "/" + ac;
  if (DebugLogEnabled()) {
    WriteLog(tag + " biz: " + LogPrefix(request.biz));
    WriteLog(tag + " body: " + LogPrefix(request.body));
  }

  NoteExchangeCause(AnswerCause::kNone);
  const std::string answer = Post(request.url, request.body);
  if (DebugLogEnabled()) WriteLog(tag + " raw response: " + MaskScrambledAnswer(LogPrefix(answer)));
  if (answer.empty()) {
    NoteAnswerOutcome(answer, nullptr);
    return {};
  }

  CJsonPtr parsed(cJSON_ParseWithLengthOpts(answer.c_str(), std::strlen(answer.c_str()), nullptr, false));
  if (!parsed) {
    NoteAnswerOutcome(answer, nullptr);
    return answer;
  }
  SetAsideUnreadableCode(parsed.get(), answer, tag);
  NoteAnswerOutcome(answer, parsed.get());
  RestoreScrambledData(parsed.get(), tag);
  return CJsonText(parsed.get());
}
