// One row per channel: everything that tells one channel from another. The
// flows look a channel up here and never switch on its number: what is data
// sits in the row's columns, what is code in the driver the row points at
// (channel_driver.h). A channel that differs only in data is just a row; one
// whose steps differ has a driver of its own (channels/<name>.cpp) and its
// row names it. No Windows call here; the table itself is linked with the
// drivers it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_driver.h"

// Channel number, 1 to 15; 0 means no channel detected.
using ChannelID = int32_t;

inline constexpr ChannelID QQGameChannelID = 1;
inline constexpr ChannelID Game360ChannelID = 2;
inline constexpr ChannelID XLChannelID = 3;
inline constexpr ChannelID SteamChannelID = 4;
inline constexpr ChannelID ZhenGuChannelID = 5;
inline constexpr ChannelID LianXiangChannelID = 6;
inline constexpr ChannelID Game360RgChannelID = 7;
inline constexpr ChannelID SwjoyChannelID = 8;
inline constexpr ChannelID Game360PLUChannelID = 9;
inline constexpr ChannelID TarnoPcChannelID = 10;
inline constexpr ChannelID IqiyiPcChannelID = 11;
inline constexpr ChannelID FeihuoPcChannelID = 12;
inline constexpr ChannelID Game45yxPcChannelID = 13;
inline constexpr ChannelID Game9houPcChannelID = 14;
inline constexpr ChannelID Gameku25PcChannelID = 15;

// The game data's member for the VIP level a channel's client tells; present
// on every channel, empty where none was told.
inline constexpr char kVipLevelMember[] = "xunlei_viplv";

// One member of the login data: its name and the request parameters it is
// taken from, the first one present as a string; proof: it proves the
// player's identity (a token, a sign, a ticket), so the log masks it.
struct LoginMember {
  const char* name;
  const char* sources[2];
  bool proof = false;
};
inline constexpr size_t kMaxLoginMembers = 8;

// The words that select a channel (their order is LaunchTextOrder and
// ConfigTextOrder below).
struct SelectingWords {
  const char* launch;             // in the launch text; nullptr: none
  const char* launchAlsoNeeded;   // a second word the launch text must hold too
  const char* config[2];          // any of them in the settings file's text
};

struct ChannelRow {
  ChannelID id = 0;
  const char* name = "";                // the name the logs give the channel
  SelectingWords words{};
  const char* userIdKey = nullptr;      // the channel data's user id; nullptr: none
  const char* configSection = nullptr;  // the settings section of its values; nullptr: none
  // Without a start step: true when the launch text becomes the channel data
  // (else the channel data stays as it is), with its first "server_id="
  // renamed to launchServerIdKey when that is set.
  bool launchTextIsData = false;
  const char* launchServerIdKey = nullptr;
  // True: the hall's fixed login data (openid, openkey, pf, always present)
  // and the hall's order "ext".
  bool hallLoginData = false;
  bool hallOrderExt = false;
  // Ends at the first member without a name.
  LoginMember loginMembers[kMaxLoginMembers] = {};
  PopupSize popupSize = {0, 0};           // {0, 0}: no popup
  const char* payModuleLabel = nullptr;   // before the popup library's path; nullptr: no line
  const char* payBanner = nullptr;        // a line before the URL; nullptr: none
  const char* payUrlLabel = nullptr;      // before the URL; nullptr: no pay line at all
  bool microClientChid = false;           // the micro client's pay URL gains "chid=2"
  bool exitStopsLoginCheck = false;       // QO_EXIT stops the login check's timer
  const ChannelDriver* driver = nullptr;  // nullptr: every step is the common one
};

// The row of `channel`; a row of defaults (no name, no driver) for 0 and for
// numbers no channel has.
const ChannelRow& ChannelRowFor(ChannelID channel);

// The row's driver, or an empty one (every step the common one).
const ChannelDriver& DriverOf(const ChannelRow& row);

// The channel data key that holds the player's id; nullptr where the channel
// has none (the earlier id then stays).
const char* UserIdKeyFor(ChannelID channel);

// The section of QOSdk_config.ini a channel takes its five values from
// ([tarno_pc], [iqiyi_pc], [feihuo_pc]); nullptr for every other channel.
const char* ChannelSectionName(ChannelID channel);

// The precedence of the selecting words: "360GameContext" texts may also carry
// the hall's keys, and "port" is also found inside words such as "report".
// The settings file's words are searched in its whole text, whatever section
// or key holds them.
std::span<const ChannelID> LaunchTextOrder();
std::span<const ChannelID> ConfigTextOrder();

// The VIP level for the game data: what a driver keeps from an earlier
// initialisation, on whatever channel the library runs now.
std::string GameDataVipLevel();

// Every row's proofs of identity (the proof members' names and the
// parameters they are taken from), lower case: the debug log masks them in
// every session, as a launch text is logged before its channel is known.
const std::vector<std::string_view>& ProofOfIdentityKeys();

// Tests only: every driver's state back to its start.
void ResetChannelsForTest();
