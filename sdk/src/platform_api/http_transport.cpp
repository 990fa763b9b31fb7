/*
 * Posts a form body over HTTP(S) with libcurl and collects the answer as text. HttpPost gathers
 * the settings (the CA file on https, the current time-outs), runs HttpPostExchange and notes the
 * transport outcome as the thread's answer cause. HttpPostExchange uses one easy handle per call
 * and stops at the first setup failure with cause kOther. It keeps the body only when the transfer
 * completes. The write callback caps answers at kMaxAnswerBytes, and tests can change the
 * time-outs through the atomics.
 */
#include "platform_api/http_transport.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include <curl/curl.h>

#include "answers/answer_cause.h"
#include "base/text_convert.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/log_mask.h"
#include "session/log_prefix.h"

namespace {

// HttpPost loads these once per request, so a change affects only requests that start afterwards.
std::atomic<long> gConnectTimeoutMs{kHttpConnectTimeoutMs};
std::atomic<long> gTotalTimeoutMs{kHttpTotalTimeoutMs};

// Once per process and never torn down: curl_global_cleanup while another
// thread transfers is unsafe, and DllMain must not do it either (Schannel
// loads secur32 on demand).
void EnsureCurlGlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
}

// Owns the easy handle for one call and cleans it up on every return path, including the early
// setup failures.
struct EasyHandle {
  CURL* handle = curl_easy_init();
  ~EasyHandle() {
    if (handle != nullptr) curl_easy_cleanup(handle);
  }
  EasyHandle() = default;
  EasyHandle(const EasyHandle&) = delete;
  EasyHandle& operator=(const EasyHandle&) = delete;
};

// libcurl keeps the header list's pointer rather than a copy, so the list must outlive
// curl_easy_perform; this holder frees it only when HttpPostExchange returns.
struct HeaderList {
  curl_slist* list = nullptr;
  ~HeaderList() {
    if (list != nullptr) curl_slist_free_all(list);
  }
  HeaderList() = default;
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
};

bool IsAbsolutePath(const std::string& path) {
  // A drive letter ("C:...") or a leading slash or backslash counts as absolute; anything else is
  // taken as relative to the library's folder.
  if (path.size() >= 2 && path[1] == ':') return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

// Read once, like every deployment setting.
std::string CaFilePath() {
  static const std::string path = CaFileFrom(ReadSetting(L"ca_file"), LibraryFolder());
  return path;
}

// Verification stays on: only the private CA bundle and the time-outs are added.
void ApplySecurityAndLimits(CURL* curl, bool https, const HttpSettings& settings) {
  CURLcode code = curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  if (code == CURLE_OK) code = curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, settings.totalTimeoutMs);
  if (code != CURLE_OK) WriteLog(std::string("设置超时失败: ") + curl_easy_strerror(code));
  if (!https) return;
  const std::string& ca_file = settings.caFile;
  if (ca_file.empty()) return;
  // A private CA publishes no revocation list: accept "status unknown", still
  // refuse a certificate that is known revoked.
  code = curl_easy_setopt(curl, CURLOPT_CAINFO, ca_file.c_str());
  if (code == CURLE_OK) code = curl_easy_setopt(curl, CURLOPT_SSL_OPTIONS, static_cast<long>(CURLSSLOPT_REVOKE_BEST_EFFORT));
  if (code != CURLE_OK) WriteLog(std::string("设置CA证书失败: ") + curl_easy_strerror(code));
}

}  // namespace

size_t CurlWriteToString(void* data, size_t size, size_t count, std::string* target) {
  // Called from inside libcurl's C code, which no exception may cross: a chunk
  // the string cannot take gets a short count, so the transfer ends as failed.
  try {
    const size_t bytes = size * count;
    // Comparing against the room left, rather than adding to the size, cannot overflow. Returning
    // 0 makes libcurl end the transfer with CURLE_WRITE_ERROR, which HttpPostExchange reports as
    // an oversized answer.
    if (bytes > kMaxAnswerBytes - target->size()) return 0;
    target->append(static_cast<const char*>(data), bytes);
    return bytes;
  } catch (...) {
    return 0;
  }
}

void SetHttpTimeoutsForTest(long connect_ms, long total_ms) {
  // Zero or a negative value restores the built-in default rather than turning the time-out off.
  gConnectTimeoutMs = connect_ms > 0 ? connect_ms : kHttpConnectTimeoutMs;
  gTotalTimeoutMs = total_ms > 0 ? total_ms : kHttpTotalTimeoutMs;
}

std::string CaFileFrom(const std::string& value, const std::wstring& libraryFolder) {
  // Example: "certs\\ca.pem" with the folder "D:\\game\\" becomes "D:\\game\\certs\\ca.pem"; the
  // two are joined as they are, with no separator added.
  if (value.empty() || IsAbsolutePath(value)) return value;
  return base::WideToUtf8(libraryFolder) + value;
}

std::string HttpPost(std::string url, const char* body) {
  HttpSettings settings;
  // The CA setting is read on the first https request only.
  if (url.find("https://") != std::string::npos) settings.caFile = CaFilePath();
  settings.connectTimeoutMs = gConnectTimeoutMs.load();
  settings.totalTimeoutMs = gTotalTimeoutMs.load();
  HttpExchange exchange = HttpPostExchange(url, body, settings);
  NoteExchangeCause(CauseOfTransport(exchange.cause));
  return std::move(exchange.body);
}

HttpExchange HttpPostExchange(const std::string& url, const char* body, const HttpSettings& settings) {
  // A null body is sent as an empty form, so the strlen below never sees null.
  if (body == nullptr) body = "";
  HttpExchange exchange;
  std::string& result = exchange.body;
  WriteLog("postUrl: " + url);
  EnsureCurlGlobalInit();

  EasyHandle easy;
  CURL* curl = easy.handle;
  if (curl == nullptr) {
    WriteLog("初始化curl失败");
    exchange.cause = TransportCause::kOther;
    return exchange;
  }
  // Each setup failure logs, records kOther with libcurl's message, and returns the exchange with
  // an empty body.
  auto failed = [&exchange](const char* what, CURLcode code) {
    WriteLog(std::string(what) + curl_easy_strerror(code));
    exchange.cause = TransportCause::kOther;
    exchange.detail = curl_easy_strerror(code);
    return exchange;
  };

  CURLcode code = curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  if (code != CURLE_OK) return failed("设置URL失败: ", code);
  code = curl_easy_setopt(curl, CURLOPT_POST, 1L);
  if (code != CURLE_OK) return failed("设置POST失败: ", code);

  HeaderList headers;
  headers.list = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
  if (headers.list == nullptr) {
    WriteLog("附加头信息失败");
    exchange.cause = TransportCause::kOther;
    return exchange;
  }
  if (DebugLogEnabled()) WriteLog(std::string("post参数: ") + LogPrefix(body));

  code = curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.list);
  if (code != CURLE_OK) return failed("设置HTTPHEADER失败: ", code);
  code = curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(std::strlen(body)));
  if (code != CURLE_OK) return failed("设置POSTFIELDSIZE失败: ", code);
  // libcurl does not copy POSTFIELDS, so body must stay valid until curl_easy_perform returns; the
  // call is synchronous, so the caller's buffer lasts long enough.
  code = curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body);
  if (code != CURLE_OK) return failed("设置POSTFIELDS失败: ", code);
  code = curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlWriteToString);
  if (code != CURLE_OK) return failed("设置WRITEFUNCTION失败: ", code);
  code = curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result);
  if (code != CURLE_OK) return failed("设置WRITEDATA失败: ", code);

  ApplySecurityAndLimits(curl, url.find("https://") != std::string::npos, settings);

  WriteLog("执行请求...");
  code = curl_easy_perform(curl);
  long status = 0;
  // The status is read whatever the outcome; it stays 0 when libcurl has none.
  if (curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) exchange.status = status;
  exchange.cause = CauseOfCurlCode(code);
  if (code != CURLE_OK) exchange.detail = curl_easy_strerror(code);
  // This is how the write callback's refusal of a chunk over the size cap shows up, hence the size
  // message.
  if (code == CURLE_WRITE_ERROR) {
    WriteLog("curl_easy_perform() 失败: the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes");
    result.clear();
  } else if (code != CURLE_OK) {
    WriteLog(std::string("curl_easy_perform() 失败: ") + curl_easy_strerror(code));
    // A cut or timed-out answer is no answer: its first bytes could still parse.
    result.clear();
  } else if (DebugLogEnabled()) {
    WriteLog("Http response: " + MaskScrambledAnswer(LogPrefix(result)));
  }
  return exchange;
}
