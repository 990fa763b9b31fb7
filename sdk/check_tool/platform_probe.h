// The platform check: one request that changes nothing on the platform
// (user/is_login, which only asks whether a player is logged in), built and
// sent exactly as the library builds and sends its requests.
#pragma once

#include <string>

#include "folder_facts.h"
#include "platform_api/endpoints.h"
#include "platform_api/http_transport.h"

inline constexpr Endpoint kProbeEndpoint = kUserIsLogin;

struct ProbeOutcome {
  std::string url;         // where the request went
  long totalTimeoutMs = 0;  // how long the transport waited at most
  HttpExchange exchange;
};

// Posts to origin (api_url as the library takes it) with the channel values of
// the facts as the request's channel data, the transport set as given.
ProbeOutcome ProbePlatform(const std::string& origin, const FolderFacts& facts, const HttpSettings& settings);
