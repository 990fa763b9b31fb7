/*
 * Builds a step record from the session as it is at the call, merges in the common parameters and
 * posts it through ApiClient to one of two endpoints, dropping the answer. Each report reads the
 * session afresh, so later reports carry values the session gained since.
 */
#include "platform_api/step_report.h"

#include <ctime>
#include <utility>

#include "platform_api/api_client.h"
#include "text/cjson_ptr.h"
#include "platform_api/endpoints.h"
#include "session/session.h"

namespace {

void SendStep(const Endpoint& endpoint, const std::string& step) {
  CJsonPtr record(CreateStepRecord(step));
  // A record that could not be made means no request at all, without a log line.
  if (!record) return;
  MergeCommonParams(record.get());
  ApiClient(endpoint.ct, endpoint.ac, record.get());  // the answer is not read
}

}  // namespace

cJSON* CreateStepRecord(const std::string& step) {
  const SdkSession& s = Session();
  cJSON* record = cJSON_CreateObject();
  if (record == nullptr) return nullptr;
  // Whole seconds from std::time, as decimal text.
  const std::string deviceTime = std::to_string(static_cast<long long>(std::time(nullptr)));
  const std::string noOrder;  // the platform expects the member, always empty
  // The table holds pointers, not copies; every string it points to lives until the loop below has
  // run.
  const std::pair<const char*, const std::string*> members[] = {
      {"step", &step},           {"utma", &s.sUtma},
      {"device_time", &deviceTime}, {"game_id", &s.sGameId},
      {"pf_game_id", &s.sPfGameId}, {"package_id", &s.sPackageId},
      {"channel", &s.sChannel},  {"user_id", &s.sUserId},
      {"order_id", &noOrder}, {"sdk_type", &s.sSdkType},
      {"version", &s.sVersion},
  };
  // cJSON_AddStringToObject copies each text into the record, so the pointed-to strings need not
  // outlive it.
  for (const auto& [name, value] : members) cJSON_AddStringToObject(record, name, value->c_str());
  return record;
}

// Both reports differ only in the endpoint.
void ReportSdkStep(const std::string& step) { SendStep(kClientSdkStep, step); }

void ReportGameStep(const std::string& step) { SendStep(kClientGameStep, step); }
