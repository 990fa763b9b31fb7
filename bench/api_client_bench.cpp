// api_client_bench [rounds]
//
// The cost of the library's own work around a platform API request (JSON,
// scrambling, encoding, settings, unscrambling the answer) against the network
// exchange itself: ApiClient round trips and bare libcurl POSTs of the same
// body to the same server, interleaved, one connection per request each.
// The server is [setting] api_url of QOSdk_config.ini beside this program
// (scripts/bench.sh sets it up with the local platform server).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "bench_support.h"
#include "platform_api/api_client.h"
#include "cJSON.h"
#include "text/cjson_ptr.h"
#include "platform_api/endpoints.h"
#include "platform_api/http_transport.h"

namespace {

using bench::BarePost;
using bench::Clock;
using bench::Median;
using bench::MicrosSince;

// A login-sized request: the common fields and the channel's login data.
CJsonPtr MakeRequest() {
  CJsonPtr request(cJSON_CreateObject());
  const char* fields[][2] = {
      {"os", "Windows 10"}, {"version", "1.0.0"}, {"game_version", "2.3.4.5"}, {"os_version", "10.0.19045"},
      {"platform_version", "1.0"}, {"utma", "0123456789abcdef0123456789abcdef"}, {"model", "Desktop"},
      {"game_name", "mirn"}, {"channel", "tarno"}, {"game_id", "1001"}, {"pf_game_id", "2002"},
      {"package_id", "3003"}, {"token", "eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOjEyMzQ1Njc4OX0.c2lnbmF0dXJl"},
      {"data", "{\"uid\":\"123456789\",\"nick\":\"玩家一号\",\"ts\":1700000000}"},
  };
  for (const auto& f : fields) cJSON_AddStringToObject(request.get(), f[0], f[1]);
  return request;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 500;
  const CJsonPtr request = MakeRequest();
  const Endpoint endpoint = kUserLogin;
  const std::string url = ApiBaseUrl() + "/?ct=" + endpoint.ct + "&ac=" + endpoint.ac;

  // The body ApiClient sends, for the bare POSTs.
  std::string body;
  SetHttpPostForTest([&body](const std::string&, const std::string& sent) {
    body = sent;
    return std::string();
  });
  ApiClient(endpoint.ct, endpoint.ac, request.get());
  SetHttpPostForTest(nullptr);

  curl_global_init(CURL_GLOBAL_ALL);
  if (!BarePost(url, body) || ApiClient(endpoint.ct, endpoint.ac, request.get()).empty()) {
    std::fprintf(stderr, "no answer from %s\n", url.c_str());
    return 1;
  }

  std::vector<double> client, bare;
  for (int i = 0; i < rounds + 20; ++i) {
    double a = 0, b = 0;
    for (int k = 0; k < 2; ++k) {
      // Alternate which one goes first, so neither always follows the other.
      if ((k == 0) == (i % 2 == 0)) {
        const auto start = Clock::now();
        ApiClient(endpoint.ct, endpoint.ac, request.get());
        a = MicrosSince(start);
      } else {
        const auto start = Clock::now();
        BarePost(url, body);
        b = MicrosSince(start);
      }
    }
    if (i >= 20) {  // the first rounds warm up caches and the server
      client.push_back(a);
      bare.push_back(b);
    }
  }
  // The library's work alone: the same call with the answer handed back at once.
  const std::string canned = "{\"code\":0,\"msg\":\"ok\",\"data\":{\"d\":\"0WzEsMl0170000000\",\"ts\":1700000000}}";
  SetHttpPostForTest([&canned](const std::string&, const std::string&) { return canned; });
  std::vector<double> alone;
  for (int i = 0; i < rounds; ++i) {
    const auto start = Clock::now();
    ApiClient(endpoint.ct, endpoint.ac, request.get());
    alone.push_back(MicrosSince(start));
  }
  SetHttpPostForTest(nullptr);

  const double client_median = Median(client), bare_median = Median(bare);
  std::printf("rounds: %d, body: %zu bytes, url: %s\n", rounds, body.size(), url.c_str());
  std::printf("ApiClient median: %.0f us\n", client_median);
  std::printf("bare POST median: %.0f us\n", bare_median);
  std::printf("ratio: %.3f\n", client_median / bare_median);
  std::printf("library work alone (no network) median: %.0f us\n", Median(alone));
  return 0;
}
