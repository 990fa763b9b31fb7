#include "platform_probe.h"

#include <memory>

#include "platform_api/api_client.h"
#include "platform_api/common_params.h"
#include "session/session.h"
#include "text/cjson_ptr.h"
#include "text/query_json.h"

namespace {

// The channel data an initialisation on this folder's channel would hold from
// the configuration file: its section's five values (nothing without a section).
std::string ChannelData(const FolderFacts& facts) {
  std::string data;
  for (const KeyValue& value : facts.values) {
    if (value.section == "setting" || !value.value) continue;
    data += (data.empty() ? "" : "&") + value.key + "=" + *value.value;
  }
  return data;
}

std::string GameName(const FolderFacts& facts) {
  for (const KeyValue& value : facts.values) {
    if (value.key == "game_name" && value.value) return *value.value;
  }
  return {};
}

}  // namespace

ProbeOutcome ProbePlatform(const std::string& origin, const FolderFacts& facts, const HttpSettings& settings) {
  // The request the library's login check sends: the common fields over the
  // channel data (the session is this tool's own, never a game's).
  SdkSession& session = Session();
  session.sChannelData = ChannelData(facts);
  session.sGameName = GameName(facts);
  std::unique_ptr<char[]> common{GetCommonParams()};
  CJsonPtr params{QueryToJson(common ? common.get() : "")};
  const ApiRequest request = BuildApiRequest(origin, kProbeEndpoint.ct, kProbeEndpoint.ac, params.get());

  ProbeOutcome outcome;
  outcome.url = request.url;
  outcome.totalTimeoutMs = settings.totalTimeoutMs;
  outcome.exchange = HttpPostExchange(request.url, request.body.c_str(), settings);
  return outcome;
}
