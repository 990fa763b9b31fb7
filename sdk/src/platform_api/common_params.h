// The common request fields: the device and version facts most platform
// requests carry, gathered anew for every request.
#pragma once

#include <string>

// The facts the fields are made of.
struct DeviceFacts {
  std::string version;       // GetShortFileVersion
  std::string osName;        // GetOsName
  std::string machineGuid;   // GetMachineGuid, hashed into the device id
  std::string computerName;  // GetComputerNameString, UTF-8
};

DeviceFacts GatherDeviceFacts();

// "os=5&version=..&game_version=..&os_version=..&platform_version=..&utma=..
// &model=.." + "&" + the session's channel data, as a new[] text the caller
// frees with delete[]; NULL when the fields' JSON object cannot be made.
// Also sets the session's device id, version and cache text and the
// common-fields cache (the fields + "&game_name=" + the game name).
char* BuildCommonParams(const DeviceFacts& facts);

// BuildCommonParams(GatherDeviceFacts()).
char* GetCommonParams();
