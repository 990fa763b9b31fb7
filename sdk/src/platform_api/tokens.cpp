/*
 * Ties token_format to the deployment. It reads [setting] token_key through ReadSetting, checks it
 * and builds the extension token and the callback key with it. Each build reads and checks the key
 * again, so every call without a usable key writes the log line once more.
 */
#include "platform_api/tokens.h"

#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/session.h"
#include "platform_api/token_format.h"

std::string CheckedTokenKey(const std::string& configured) {
  if (IsUsableTokenKey(configured)) return configured;
  // The line names the setting and the required length but never the value read.
  WriteLog(std::string("[token] setting token_key of QOSdk_config.ini is missing or not ") +
           std::to_string(kTokenKeyLength) + " ASCII characters; the tokens stay empty");
  return {};
}

std::string ConfiguredTokenKey() { return CheckedTokenKey(ReadSetting(L"token_key")); }

std::string BuildQQGameExtToken(const std::string& id, const std::string& key) {
  // Checked before the key is read, so empty id and key cost no settings read and no log line.
  if (id.empty() && key.empty()) return {};
  const std::string tokenKey = ConfiguredTokenKey();
  if (tokenKey.empty()) return {};
  return BuildQQGameExtToken(id, key, tokenKey);
}

std::string BuildCallbackKey(const std::string& first, const std::string& computerName, const std::string& osName,
                             const std::string& extToken) {
  // Unlike the extension token, the callback key is built even when every argument is empty.
  const std::string tokenKey = ConfiguredTokenKey();
  if (tokenKey.empty()) return {};
  return BuildCallbackKey(first, computerName, osName, extToken, tokenKey);
}

std::string BuildCallbackKey(const std::string& first, const std::string& computerName, const std::string& osName,
                             const std::string& extToken, std::string_view tokenKey) {
  const SdkSession& s = Session();
  // Version goes in twice by design of the twelve-field layout; receivers rebuild this exact
  // order, so moving or adding a field changes every token.
  return MakeToken({first, s.sChannel, s.sGameId, s.sGameName, s.sPfGameId, s.sPackageId, s.sUtma, computerName,
                    s.sVersion, s.sVersion, osName, extToken},
                   tokenKey);
}
