// One row per channel: everything that tells one channel from another and is
// data, not code. The flows look a channel up here instead of switching on its
// number; a channel that differs only in data is just a row. No Windows call.
#pragma once

#include <cstddef>

#include "channels/channel_rules.h"

// The pay popup's size in pixels.
struct PopupSize {
  int width;
  int height;
};

// How the channel data is built at initialisation.
enum class ChannelStart {
  kNone,            // left as it is (Steam, the 360 engine, no channel)
  kHallExtraInfo,   // the launch text's extra information (hall, 360 game)
  kLaunchText,      // the launch text as it is
  kCheckedFields,   // the launch text, when its fields check out
  kKu25ServerId,    // the launch text with "server_id" renamed
  kXunlei,          // the Xunlei client's own start
  kTarno,           // the Tarno settings section
  kIqiyi,           // the iQIYI library's start (may end the initialisation)
  kFeihuo,          // the Feihuo settings section
};

// What follows a good login.
enum class AfterLogin {
  kNothing,
  kHallLoginCheck,   // the hourly check that the hall's login still holds
  kAuthenticate360,  // the 360 kit's identity check, once per session
  kXunleiHeartbeat,  // the Xunlei client's heartbeat
};

// How the pay page is shown.
enum class PayPresentation {
  kNone,
  kLogOnly,  // the platform's page is shown by the channel's own client
  kHall,
  kGame360,
  kXunlei,
  kGame360Rg,
  kIqiyi,
  kPopup,  // our popup library's window, at the row's popup size
};

// What the exit gives back for the channel.
enum class ChannelRelease {
  kNothing,
  kStopLoginTimer,
  kLaunch360Game,
  kReleaseGameEngine,
  kLauncherExitCommand,  // the game's launcher started with the exit command
};

// One member of the login data: its name and the request parameters it is
// taken from, the first one present as a string.
struct LoginMember {
  const char* name;
  const char* sources[2];
};
inline constexpr size_t kMaxLoginMembers = 8;

// The words that select a channel (see channel_rules.h for their order).
struct SelectingWords {
  const char* launch;             // in the launch text; nullptr: none
  const char* launchAlsoNeeded;   // a second word the launch text must hold too
  const char* config[2];          // any of them in the settings file's text
};

struct ChannelRow {
  ChannelID id;
  const char* name;           // the name the logs give the channel
  SelectingWords words;
  const char* userIdKey;      // the channel data's user id; nullptr: none
  const char* configSection;  // the settings section of its values; nullptr: none
  // True: the hall's fixed login data (openid, openkey, pf, always present).
  bool hallLoginData;
  // Ends at the first member without a name.
  LoginMember loginMembers[kMaxLoginMembers];
  ChannelStart start;
  AfterLogin afterLogin;
  PayPresentation pay;
  PopupSize popupSize;           // {0, 0}: no popup
  const char* payModuleLabel;    // before the popup library's path; nullptr: no line
  const char* payBanner;         // a line before the URL; nullptr: none
  const char* payUrlLabel;       // before the URL
  bool microClientChid;          // the micro client's pay URL gains "chid=2"
  ChannelRelease release;
};

// The row of `channel`; a row of defaults (no name, no step) for 0 and for
// numbers no channel has.
const ChannelRow& ChannelRowFor(ChannelID channel);
