/*
 * Builds the common request fields from the machine's facts: GatherDeviceFacts reads the version,
 * OS name, machine id and computer name, and BuildCommonParams turns them into query text.
 * Building also writes the session's device id and version and replaces the process-wide
 * common-fields cache that MergeCommonParams reads, so requests get the common fields merged in
 * only after a build has run.
 */
#include "platform_api/common_params.h"

#include <cstring>

#include "base/text_convert.h"
#include "platform_api/api_client.h"
#include "cJSON.h"
#include "text/cjson_ptr.h"
#include "session/debug_log.h"
#include "platform_api/device_facts.h"
#include "platform_api/file_version.h"
#include "platform_api/md5.h"
#include "text/query_json.h"
#include "session/session.h"

namespace {

constexpr char kPlatformOs[] = "5";

}  // namespace

DeviceFacts GatherDeviceFacts() {
  DeviceFacts facts;
  facts.version = GetShortFileVersion();
  facts.osName = GetOsName();
  facts.machineGuid = GetMachineGuid();
  facts.computerName = base::WideToUtf8(GetComputerNameString());
  return facts;
}

char* BuildCommonParams(const DeviceFacts& facts) {
  SdkSession& session = Session();
  // utma is the MD5 hex of the machine GUID, so it stays the same for one machine from run to run.
  const std::string utma = Md5Hex(facts.machineGuid.c_str());
  session.sUtma = utma;
  session.sVersion = facts.version;

  CJsonPtr fields(cJSON_CreateObject());
  if (!fields) return nullptr;
  // All three version members carry the library's version (the server expects
  // it so, also in os_version).
  cJSON_AddStringToObject(fields.get(), "os", kPlatformOs);
  cJSON_AddStringToObject(fields.get(), "version", facts.version.c_str());
  cJSON_AddStringToObject(fields.get(), "game_version", facts.version.c_str());
  cJSON_AddStringToObject(fields.get(), "os_version", facts.version.c_str());
  cJSON_AddStringToObject(fields.get(), "platform_version", facts.osName.c_str());
  cJSON_AddStringToObject(fields.get(), "utma", utma.c_str());
  cJSON_AddStringToObject(fields.get(), "model", facts.computerName.c_str());
  const std::string query = JsonToQuery(fields.get());

  // The cache keeps game_name but not the channel data, while the returned text carries the
  // channel data but not game_name.
  session.sCommonParams = query + "&game_name=" + session.sGameName;
  GetCommonParamsCache() = session.sCommonParams;
  WriteLog("result--------:" + query);

  const std::string result = query + "&" + session.sChannelData;
  char* text = new char[result.size() + 1];
  std::memcpy(text, result.c_str(), result.size() + 1);
  return text;
}

char* GetCommonParams() { return BuildCommonParams(GatherDeviceFacts()); }
