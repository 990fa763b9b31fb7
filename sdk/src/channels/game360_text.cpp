/*
 * Text helpers for the 360 channels with no Windows call. They turn the engine's comma-separated
 * parameters into ampersand pairs, drop a trailing ".exe" from the program's file name, and read
 * the pay kit's appid and qid from the init answer.
 */
#include "channels/game360_text.h"

#include <algorithm>
#include <cctype>

std::string CommaToAmp(std::string text) {
  std::replace(text.begin(), text.end(), ',', '&');
  return text;
}

std::string ExeBaseNameFromFileName(const std::string& fileName) {
  // For example, "a.exe" (5 characters) gives "a", while "x.e" is returned unchanged.
  if (fileName.size() <= 3) return fileName;
  static constexpr char kExe[] = ".exe";
  const size_t start = fileName.size() - 4;
  for (size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(fileName[start + i])) != kExe[i]) return fileName;
  }
  return fileName.substr(0, start);
}

std::optional<Sdk360InitValues> ReadSdk360InitValues(const cJSON* data) {
  const cJSON* params = cJSON_GetObjectItem(data, "channel_init_params");
  const cJSON* appId = cJSON_GetObjectItem(params, "appid");
  const cJSON* qid = cJSON_GetObjectItem(params, "qid");
  // A missing channel_init_params gives a null params, for which cJSON_GetObjectItem returns null,
  // so this check covers that case too.
  if (!cJSON_IsString(appId) || !cJSON_IsString(qid)) return std::nullopt;
  return Sdk360InitValues{appId->valuestring, qid->valuestring};
}
