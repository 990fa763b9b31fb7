#include "folder_facts.h"

#include <vector>

#include <windows.h>

#include "base/text_convert.h"
#include "channels/channel_detect.h"
#include "config_checks.h"
#include "platform_api/http_transport.h"
#include "popup_library/popup_library.h"
#include "session/config_file.h"
#include "session/config_reads.h"
#include "session/system_helpers.h"

namespace {

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

void AddOnce(std::vector<std::wstring>& paths, const std::wstring& path) {
  if (path.empty()) return;
  for (const std::wstring& known : paths) {
    if (SamePath(known, path)) return;
  }
  paths.push_back(path);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Windows' reader gives "" for a missing key and for an empty one alike: the
// section's key names tell the two apart.
bool HasKey(const std::wstring& file, const std::wstring& section, const std::wstring& key) {
  std::vector<wchar_t> names(32 * 1024);
  const DWORD length = GetPrivateProfileStringW(section.c_str(), nullptr, L"", names.data(),
                                                static_cast<DWORD>(names.size()), file.c_str());
  for (DWORD start = 0; start < length;) {
    const std::wstring name(names.data() + start);
    if (SamePath(name, key)) return true;
    start += static_cast<DWORD>(name.size()) + 1;
  }
  return false;
}

// A value as the library reads it: [setting] through the settings lookup, a
// channel section from the file beside the game with the section reader's
// buffer.
std::optional<std::string> ReadValue(const std::wstring& folder, const std::wstring& file, const NeededKey& needed) {
  const std::wstring section = base::CodePageToWide(CP_ACP, needed.section);
  const std::wstring key = base::CodePageToWide(CP_ACP, needed.key);
  if (std::string(needed.section) == "setting") {
    bool present = false;
    for (const std::wstring& settings : SettingFiles(folder, folder)) present = present || HasKey(settings, section, key);
    if (!present) return std::nullopt;
    return ReadSettingIn(folder, folder, key.c_str());
  }
  if (!HasKey(file, section, key)) return std::nullopt;
  wchar_t buffer[kIniValueBuffer] = {};
  const DWORD length = ReadConfigValue(file, section.c_str(), key.c_str(), buffer, kIniValueBuffer);
  return base::WideToUtf8(std::wstring(buffer, length));
}

}  // namespace

FolderFacts GatherFolderFacts(const std::wstring& givenFolder) {
  std::wstring folder = givenFolder;
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  const std::string folderA = base::WideToCodePage(CP_ACP, folder.c_str());
  const ConfigReadScope reads;  // as QO_INIT: each file read once

  FolderFacts facts;
  facts.folder = base::WideToUtf8(folder);

  // The library's folder, the game's and the current directory are all this one.
  std::vector<std::wstring> places;
  for (const std::wstring& file : SettingFiles(folder, folder)) AddOnce(places, file);
  AddOnce(places, folder + kConfigFileName);
  for (const std::wstring& place : places) facts.configPlaces.push_back(base::WideToUtf8(place));

  const std::wstring detectionFile = DetectionConfigFile(folder, folderA);
  std::wstring configFile = detectionFile;
  for (const std::wstring& place : places) {
    if (configFile.empty() && FileExistsW(place)) configFile = place;
  }
  facts.configFile = base::WideToUtf8(configFile);

  if (const char* engine = GameEngineFileBeside(folderA)) facts.engineFile = engine;
  ChannelID channel = Game360PLUChannelID;
  if (facts.engineFile.empty()) {
    if (!detectionFile.empty()) facts.channel = MatchConfigText(ReadConfigText(detectionFile));
    channel = facts.channel.channel;
  }

  if (!configFile.empty()) {
    for (const NeededKey& needed : NeededKeys(channel)) {
      facts.values.push_back({needed.section, needed.key, ReadValue(folder, configFile, needed)});
    }
    facts.caFile = CaFileFrom(ReadSettingIn(folder, folder, L"ca_file"), folder);
  }

  std::vector<std::wstring> popupFiles;
  for (const std::wstring& popupFolder : PopupLibraryFolders(folder, folder)) {
    AddOnce(popupFiles, popupFolder + kPopupLibraryName);
  }
  for (const std::wstring& file : popupFiles) {
    facts.popupPlaces.push_back(base::WideToUtf8(file));
    if (facts.popupFile.empty() && IsFile(file)) facts.popupFile = base::WideToUtf8(file);
  }
  return facts;
}
