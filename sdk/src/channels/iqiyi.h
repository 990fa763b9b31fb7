// The iQIYI channel (11): its driver and its game SDK
// iqiyi_clientgame_sdk.dll. The driver makes the channel data from the launch
// text and [iqiyi_pc], initialises the SDK and applies the minors' play-time
// rule, pays through the SDK (the one channel whose QO_PAY answers the
// payment) and reports role events to it.
//
// Binding (a), held by IqiyiDllManager, is made at initialisation and serves
// every entry; binding (b), held by IqiyiLoader, only makes sure that the file
// beside the program loads before a pay or role call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <windows.h>

#include "base/unique_any.h"
#include "channels/channel_driver.h"

extern const ChannelDriver kIqiyiDriver;

inline constexpr char kIqiyiDllName[] = "iqiyi_clientgame_sdk.dll";

// The library's own results, never returned by the SDK itself.
inline constexpr int32_t kIqiyiNotLoadable = -11000;
inline constexpr int32_t kIqiyiEntryMissing = -11001;

// How the entries take a text: its bytes and their number, not NUL-terminated.
struct IqiyiText {
  const char* data;
  uint64_t length;
};
static_assert(sizeof(IqiyiText) == 16);
static_assert(offsetof(IqiyiText, data) == 0);
static_assert(offsetof(IqiyiText, length) == 8);

using Init_iqiyi_gamesdkFn = int32_t (*)(const IqiyiText* userId, int32_t gameId, const IqiyiText* sign,
                                         int32_t serverId);
using IqiyiPayFn = int32_t (*)(const IqiyiText* userId, int32_t gameId, int32_t serverId,
                               const IqiyiText* moneyYuan, const IqiyiText* orderId, const IqiyiText* orderId2);
using IqiyiRoleFn = int32_t (*)(const IqiyiText* userId, int32_t gameId, int32_t serverId);

struct IqiyiDllManager {
  HMODULE hModule = nullptr;  // binding (a), never freed; NULL until initialised
  std::string userId;
  int32_t gameId = 0;
  std::string sign;
  int32_t serverId = 0;
};

class IqiyiLoader {
 public:
  IqiyiLoader() = default;
  ~IqiyiLoader();  // frees binding (b) (at unload for the process-wide one)
  IqiyiLoader(const IqiyiLoader&) = delete;
  IqiyiLoader& operator=(const IqiyiLoader&) = delete;

  // Loads the program folder's iqiyi_clientgame_sdk.dll once.
  bool LoadIqiyiDll();
  // The same for a program at programPath (tests; the program's own path
  // otherwise).
  bool LoadIqiyiDllForProgram(const std::wstring& programPath);

  bool IsLoaded() const { return m_hDll.is_valid(); }
  const std::string& LastError() const { return m_lastError; }
  IqiyiDllManager& Manager() { return m_manager; }

 private:
  base::unique_hmodule m_hDll;
  std::string m_lastError;
  IqiyiDllManager m_manager;
};

// The process-wide loader, made on first use and destroyed at unload.
IqiyiLoader& GetIqiyiLoader();

// Binds the library by fileName (a bare name is never searched in the current
// directory or on PATH), keeps the player's values and calls
// Init_iqiyi_gamesdk. -11000 when it does not load, -11001 without the entry.
int32_t IqiyiInitGameSdk(IqiyiDllManager& manager, const char* fileName, const std::string& userId,
                         int32_t gameId, const std::string& sign, int32_t serverId);

// The entries of binding (a) with the kept values; -11001 when the entry is
// missing or the SDK was never initialised.
int32_t IqiyiPay(IqiyiDllManager& manager, const std::string& moneyYuan, const std::string& orderId,
                 const std::string& orderId2);
int32_t IqiyiStartGame(IqiyiDllManager& manager);
int32_t IqiyiActivate(IqiyiDllManager& manager);

// The channel data: the section's five values, then the launch's.
struct IqiyiLaunchValues {
  std::string userId;
  std::string gameId;
  std::string serverId;
  std::string time;
  std::string sign;
};
struct ChannelConfigValues;
std::string IqiyiChannelData(const ChannelConfigValues& config, const IqiyiLaunchValues& launch);

// The pay step with the loader to use (the process-wide one in the driver).
void PresentIqiyiPay(const cJSON* data, IqiyiLoader& loader, const GameLine& game);
