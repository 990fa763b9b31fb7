// Everything the channel library knows about the running game, for as long as
// it is loaded. Not locked: the game calls the exports from its window's thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qonet.h"

// Channel number, 1 to 15; 0 means no channel detected.
using ChannelID = int32_t;

struct SdkSession {
  bool sDebugEnabled = false;
  GameCallback sGameCallback = nullptr;
  ChannelID sChannelID = 0;
  bool sIsMicroClient = false;
  std::string sChannelData;    // key=value pairs joined by "&"
  std::string sChannel;        // channel name
  std::string sGameId;
  std::string sPfGameId;
  std::string sPackageId;
  std::string sGameName;
  std::string sUserId;
  std::string sSdkType;
  std::string sOrderId;        // never assigned: step reports send it empty
  std::string sUtma;           // device id, 32 lower-case hex digits
  std::string sVersion;        // major.minor.build of the library file
  std::string sCommonParams;
  std::string sBindPhoneUrl;
  std::wstring sInitResultW;
  bool sIsLogined = false;
  bool sInternalReport = false;
  std::string sLastRoleInfo;
  int64_t sLastIsLoginCheck = 0;  // 100 ns ticks since 1970
  // Keys (lower case) that are secret on this session's channel only, masked
  // in the log where their value is text, besides the usual ones; the
  // channel's start names them. A list that lives as long as the library;
  // none when null.
  const std::vector<std::string_view>* sLogSecretKeys = nullptr;
};

// The process-wide session record.
SdkSession& Session();

// Tests only: every field back to its initial value (the channels' own state
// is their drivers': ResetChannelsForTest in channels/channel_table.h).
void ResetSessionForTest();
