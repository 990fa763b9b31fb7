/*
 * Gathers what the report judges about one game folder, reading it as the library would, with the
 * library's, the game's and the working folder all set to the folder given. GatherFolderFacts
 * finds the configuration file and its state. It then picks the session channel from an engine
 * file, the launch text or the config's channel word, and reads that channel's needed keys, the CA
 * file and the launcher. Last, it locates the popup library. Keys, CA file and launcher are read
 * only from a readable config. Launch fields are derived after the keys, because tarno_pc's fields
 * are completed from its section values.
 */
#include "folder_facts.h"

#include <vector>

#include <windows.h>

#include "base/text_convert.h"
#include "channels/channel_detect.h"
#include "channels/channel_section.h"
#include "channels/tarno_exit.h"
#include "config_checks.h"
#include "platform_api/http_transport.h"
#include "popup_library/popup_library.h"
#include "session/config_file.h"
#include "session/config_reads.h"
#include "session/log_mask.h"
#include "session/system_helpers.h"
#include "text/launch_text.h"

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  // A directory of that name counts as absent.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// A value as the library reads it: [setting] through the settings lookup, a
// channel section from the file beside the game with the section reader's
// buffer.
KeyValue ReadValue(const ConfigFolders& folders, const std::wstring& sectionFile, const NeededKey& needed) {
  // The value starts as missing, with no file. It stays that way when no file holds the key, and
  // CheckValue then reports kMissing.
  KeyValue read{needed.section, needed.key, std::nullopt, {}};
  const std::wstring section = base::CodePageToWide(CP_ACP, needed.section);
  const std::wstring key = base::CodePageToWide(CP_ACP, needed.key);
  // A [setting] key may be in several files. The first of SettingFiles that holds the key names
  // the file, unless the settings lookup reports a file of its own.
  if (std::string(needed.section) == "setting") {
    std::wstring holder;
    for (const std::wstring& file : SettingFiles(folders)) {
      if (holder.empty() && ConfigHasKey(file, section.c_str(), key.c_str())) holder = file;
    }
    if (holder.empty()) return read;
    const SettingValue value = ReadSettingIn(folders, key.c_str());
    read.value = value.value;
    read.file = base::WideToUtf8(value.file.empty() ? holder : value.file);
    return read;
  }
  // Channel-section keys are read only from the config beside the game (folders.program).
  if (!ConfigHasKey(sectionFile, section.c_str(), key.c_str())) return read;
  wchar_t buffer[kIniValueBuffer] = {};
  const DWORD length = ReadConfigValue(sectionFile, section.c_str(), key.c_str(), buffer, kIniValueBuffer);
  read.value = base::WideToUtf8(std::wstring(buffer, length));
  read.file = base::WideToUtf8(sectionFile);
  return read;
}

// The request fields a launch text gives the channel, as the initialisation
// makes them, where they come from the text (and the channel's section) alone.
LaunchFact ReadLaunchText(const std::string& text) {
  LaunchFact launch;
  launch.text = text;
  launch.channel = ChannelFromLaunchText(text);
  const SelectingWords& words = ChannelRowFor(launch.channel).words;
  // The keyword stays empty when no channel was found or the channel has no launch word. A second
  // required word is joined so that Quoted prints "first" and "second".
  if (launch.channel != 0 && words.launch != nullptr) {
    launch.keyword = words.launch;
    if (words.launchAlsoNeeded != nullptr) launch.keyword += std::string("\" and \"") + words.launchAlsoNeeded;
  }
  return launch;
}

void AddLaunchFields(LaunchFact& launch, ChannelID channel, const std::vector<KeyValue>& values) {
  const ChannelRow& row = ChannelRowFor(channel);
  std::string fields;
  // There are three cases. In the first, the launch text is itself the data, with the server-id
  // key renamed when the row names one. In the second, tarno_pc's dash arguments are parsed and
  // then completed with its config section. In the last, all other channels return early and leave
  // fieldsKnown false.
  if (row.launchTextIsData) {
    fields = row.launchServerIdKey != nullptr ? ChangeServerIdKey(launch.text, row.launchServerIdKey) : launch.text;
  } else if (channel == TarnoPcChannelID) {
    fields = ParseDashArgs(launch.text);
    ChannelConfigValues section;
    std::string* targets[] = {&section.channel, &section.gameId, &section.gameName, &section.pfGameId,
                              &section.packageId};
    // Fills the five channel-section fields from the values read, skipping [setting] values. The
    // section's pairs are appended only when section.Complete() holds.
    for (const KeyValue& value : values) {
      for (int i = 0; i < 5; ++i) {
        if (value.section != "setting" && value.key == kChannelSectionKeys[i] && value.value) *targets[i] = *value.value;
      }
    }
    if (section.Complete()) fields += "&" + ChannelSectionPairs(section);
  } else {
    return;  // the channel's client library or its own steps supply them
  }
  launch.fieldsKnown = true;
  launch.fields = MaskSecrets(fields);
}

LauncherFact FindLauncher(ChannelID channel, const ConfigFolders& folders) {
  LauncherFact launcher;
  // Only the tarno_pc and Steam channels start a launcher. For both, game_name is read from
  // [tarno_pc].
  launcher.applies = channel == TarnoPcChannelID || channel == SteamChannelID;
  if (!launcher.applies) return launcher;
  const std::wstring file = ExitGameNameFile(folders);
  wchar_t value[kIniValueBuffer] = {};
  const DWORD length = ReadConfigValue(file, L"tarno_pc", L"game_name", value, kIniValueBuffer);
  const std::wstring gameName(value, length);
  launcher.gameName = base::WideToUtf8(gameName);
  launcher.plainName = IsPlainGameName(gameName);
  if (!launcher.plainName) return launcher;
  // Built as the program folder, then game_name, then the launcher suffix. It is tested only when
  // game_name is a plain name.
  const std::wstring path = folders.program + gameName + kLauncherSuffix;
  launcher.path = base::WideToUtf8(path);
  launcher.exists = IsFile(path);
  return launcher;
}

}  // namespace

FolderFacts GatherFolderFacts(const std::wstring& givenFolder, const std::optional<std::string>& launchText) {
  std::wstring folder = givenFolder;
  // Adds a separator so that folder plus a file name forms a path. An empty folder stays empty,
  // meaning the current directory.
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  const ConfigReadScope reads;  // as QO_INIT: each file read once
  // The library's folder, the game's and the current directory are all this one.
  const ConfigFolders folders{folder, folder, folder};

  FolderFacts facts;
  facts.folder = base::WideToUtf8(folder);

  std::vector<std::wstring> places = InitConfigFiles(folders);
  // The given folder's own config path is added if InitConfigFiles did not list it, so it always
  // appears among the places reported.
  AddPathOnce(places, folder + kConfigFileName);
  for (const std::wstring& place : places) facts.configPlaces.push_back(base::WideToUtf8(place));

  std::wstring configFile;
  // Keeps the first place that exists. A place that exists but is not readable replaces it and
  // stops the search. Example: places A (readable) then B (unreadable) give configFile B with B's
  // problem.
  for (const std::wstring& place : places) {
    const ConfigFileState state = ConfigFileStateOf(place);
    if (state.status == ConfigFileStatus::kMissing) continue;
    if (configFile.empty()) configFile = place;
    if (state.status != ConfigFileStatus::kReadable) {
      configFile = place;
      facts.configProblem = ConfigFileProblem(state);
      break;
    }
  }
  facts.configFile = base::WideToUtf8(configFile);

  const std::wstring wordFile = ChannelWordFile(folders);
  if (const char* engine = GameEngineFileBeside(folder)) facts.engineFile = engine;
  if (launchText) facts.launch = ReadLaunchText(*launchText);
  // An engine file beside the game fixes the channel. Otherwise the launch text's channel wins,
  // and the config word is the fallback, 0 when neither names one.
  ChannelID channel = Game360PLUChannelID;
  if (facts.engineFile.empty()) {
    if (!wordFile.empty()) facts.channel = MatchConfigText(ReadConfigText(wordFile));
    channel = facts.launch && facts.launch->channel != 0 ? facts.launch->channel : facts.channel.channel;
  }
  facts.sessionChannel = channel;

  if (!configFile.empty() && facts.configProblem.empty()) {
    const std::wstring sectionFile = folders.program + kConfigFileName;
    for (const NeededKey& needed : NeededKeys(channel)) facts.values.push_back(ReadValue(folders, sectionFile, needed));
    facts.caFile = CaFileFrom(ReadSettingIn(folders, L"ca_file").value, folder);
    facts.launcher = FindLauncher(channel, folders);
  }
  // Runs after the values are read, because tarno_pc's fields use them. values is empty when the
  // config was missing or unreadable.
  if (facts.launch) AddLaunchFields(*facts.launch, channel, facts.values);

  std::vector<std::wstring> popupFiles;
  for (const std::wstring& popupFolder : PopupLibraryFolders(folder, folder)) {
    AddPathOnce(popupFiles, popupFolder + kPopupLibraryName);
  }
  // Every candidate is listed, and the first one that exists is the popup file.
  for (const std::wstring& file : popupFiles) {
    facts.popupPlaces.push_back(base::WideToUtf8(file));
    if (facts.popupFile.empty() && IsFile(file)) facts.popupFile = base::WideToUtf8(file);
  }
  return facts;
}
