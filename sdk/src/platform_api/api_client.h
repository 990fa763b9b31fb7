// The platform API client: one synchronous call per request, the request JSON
// scrambled into a form body, scrambled answer data restored.
#pragma once

#include <functional>
#include <string>

#include "cJSON.h"

// Posts params (not changed; NULL counts as an empty object) to group ct,
// action ac. Returns "" when there was no answer, the answer unchanged when it
// is not JSON, else the answer re-printed compactly with a scrambled "data"
// restored. How the exchange went is noted for the thread's next answer
// (answer_cause.h).
std::string ApiClient(const std::string& ct, const std::string& ac, cJSON* params);

// The request ApiClient posts, to the given origin: the URL, the request JSON
// (params with the client's flags) and the scrambled form body.
struct ApiRequest {
  std::string url;
  std::string biz;
  std::string body;
};
ApiRequest BuildApiRequest(const std::string& baseUrl, const std::string& ct, const std::string& ac, cJSON* params);

// Adds to request every cached common field it does not have yet (names
// compared without regard to letter case), strings as strings, numbers as
// numbers, in cache order.
void MergeCommonParams(cJSON* request);

// The common-fields cache: key=value pairs joined by "&" (the common request
// fields, then "&game_name=" and the game name). Empty until the common
// fields are first built, which replaces the whole text; nothing else writes
// it. Process-wide, created on first use.
std::string& GetCommonParamsCache();

// The host name of api_url in the configuration template: a failed request to
// it is named api_url_placeholder (answer_cause.h).
inline constexpr char kApiUrlPlaceholder[] = "PLATFORM_API_HOST";

// The platform API origin: [setting] api_url without trailing slashes, else
// the build's default. Read on first use and kept for the life of the process.
std::string ApiBaseUrl();

// The origin for a configured api_url value ("" when the setting is missing).
std::string ApiBaseUrlFrom(const std::string& configured);

// Tests and benchmarks only: sends through `post` instead of HttpPost; an
// empty function restores HttpPost. Not thread-safe against running requests.
using HttpPostFunction = std::function<std::string(const std::string& url, const std::string& body)>;
void SetHttpPostForTest(HttpPostFunction post);
