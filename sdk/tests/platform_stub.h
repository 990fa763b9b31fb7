// The platform API as the unit tests see it: every request the library posts
// is decoded back into its JSON (as the platform server would), recorded in
// order, and answered from a script per (group, action). Installed for the
// object's lifetime through the API client's transport seam, so the transport
// faults appear as the transport reports them: "" for no answer (down,
// silent, cut), the body as it came for any status (500, not JSON).
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "cJSON.h"
#include "platform_api/api_client.h"
#include "platform_api/scramble.h"
#include "text/cjson_ptr.h"
#include "text/launch_text.h"

struct SentRequest {
  std::string ct;
  std::string ac;
  std::string biz;  // the request JSON as sent
  CJsonPtr object;  // the same, parsed
};

// What the platform receives: the framing of ScrambleBody undone.
inline std::string UnscrambleRequestBody(const std::string& scrambled, size_t tsLength) {
  const size_t n = scrambled.size();
  const size_t a = n / 6;
  std::string plain = scrambled;
  if (a >= 2) {
    std::vector<size_t> shorts, longs, order;
    size_t pos = 0;
    for (size_t k = 0;; ++k) {
      const size_t piece = (k % 2) == 0 ? a - 1 : a;
      if (n - pos <= piece) break;
      for (size_t i = 0; i < piece; ++i) ((k % 2) == 0 ? shorts : longs).push_back(pos + i);
      pos += piece;
    }
    for (size_t i = pos; i < n; ++i) order.push_back(i);
    order.insert(order.end(), longs.begin(), longs.end());
    order.insert(order.end(), shorts.begin(), shorts.end());
    for (size_t i = 0; i < n; ++i) plain[order[i]] = scrambled[i];
  }
  if (plain.size() < tsLength) return {};
  return Base64UrlDecode(plain.substr(0, plain.size() - tsLength));
}

inline std::string FormField(const std::string& body, const std::string& key) {
  for (size_t start = 0; start <= body.size();) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string piece = body.substr(start, end - start);
    if (piece.rfind(key + "=", 0) == 0) return piece.substr(key.size() + 1);
    start = end + 1;
  }
  return {};
}

// Events of a test in order: requests ("user/login", "step 30") and, from the
// answer recorder, answers.
inline std::vector<std::string>& TestTimeline() {
  static std::vector<std::string> timeline;
  return timeline;
}

inline constexpr char kPlainSuccess[] = R"({"code":0,"msg":"ok","data":{}})";

class PlatformStub {
 public:
  PlatformStub() {
    SetHttpPostForTest([this](const std::string& url, const std::string& body) { return Answer(url, body); });
  }
  ~PlatformStub() { SetHttpPostForTest(nullptr); }
  PlatformStub(const PlatformStub&) = delete;
  PlatformStub& operator=(const PlatformStub&) = delete;

  // Answers for (ct, ac), used in order; the last one repeats.
  void Script(const std::string& ct, const std::string& ac, std::vector<std::string> answers) {
    scripts_[ct + "/" + ac] = std::move(answers);
  }

  const std::vector<SentRequest>& Requests() const { return requests_; }
  std::vector<const SentRequest*> Requests(const std::string& ct, const std::string& ac) const {
    std::vector<const SentRequest*> found;
    for (const auto& r : requests_) {
      if (r.ct == ct && r.ac == ac) found.push_back(&r);
    }
    return found;
  }
  // The steps reported so far ("30", "40", ...).
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    for (const auto* r : Requests("client", "sdk_step_report")) {
      const char* step = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(r->object.get(), "step"));
      steps.push_back(step ? step : "?");
    }
    return steps;
  }

 private:
  std::string Answer(const std::string& url, const std::string& body) {
    SentRequest request;
    request.ct = QueryValue(url, "ct");
    request.ac = QueryValue(url, "ac");
    const std::string ts = FormField(body, "ts");
    request.biz = UnscrambleRequestBody(UrlDecode(FormField(body, "p")), ts.size());
    request.object.reset(cJSON_Parse(request.biz.c_str()));
    if (request.ct == "client" && request.ac == "sdk_step_report") {
      const char* step = cJSON_GetStringValue(cJSON_GetObjectItemCaseSensitive(request.object.get(), "step"));
      TestTimeline().push_back(std::string("step ") + (step ? step : "?"));
    } else {
      TestTimeline().push_back(request.ct + "/" + request.ac);
    }
    const std::string key = request.ct + "/" + request.ac;
    requests_.push_back(std::move(request));
    auto it = scripts_.find(key);
    if (it == scripts_.end() || it->second.empty()) return kPlainSuccess;
    size_t& used = used_[key];
    const std::string& answer = it->second[std::min(used, it->second.size() - 1)];
    ++used;
    return answer;
  }

  static std::string QueryValue(const std::string& url, const std::string& key) {
    const size_t query = url.find('?');
    return query == std::string::npos ? std::string() : FormField(url.substr(query + 1), key);
  }

  std::map<std::string, std::vector<std::string>> scripts_;
  std::map<std::string, size_t> used_;
  std::vector<SentRequest> requests_;
};
