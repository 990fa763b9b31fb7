// The 360 game engine (360GameEngine64.dll, channel 9): its binding, its start
// during channel detection, and its driver: the engine's launch parameters as
// the channel data and the game data's server id, its release at exit.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "base/unique_any.h"
#include "channels/channel_driver.h"
#include "channels/game360_text.h"

extern const ChannelDriver kGameEngineDriver;

inline constexpr char kGameEngineDllName[] = "360GameEngine64.dll";
inline constexpr char kGameEngine32DllName[] = "360GameEngine.dll";
inline constexpr int kGameEngineMode = 2;

// The engine's interface object. Only the sixth slot is ours to call; the five
// before it are the engine's own and are never called.
class I360GameEngine {
 public:
  virtual void Reserved0() = 0;
  virtual void Reserved1() = 0;
  virtual void Reserved2() = 0;
  virtual void Reserved3() = 0;
  virtual void Reserved4() = 0;
  // With buffer NULL and size 0: the size to allocate (<= 0: unavailable).
  // With a buffer: non-zero when it now holds the NUL-terminated value.
  virtual int GetParam(const char* name, char* buffer, int size) = 0;
};

using GameEngineInitFn = int (*)(const char* gkey, int mode, HWND window);
using GameEngineGetInterfaceFn = int (*)(void** engineInterface);
using GameEngineReleaseFn = int (*)();

namespace DllBase {
// The engine binding. Its destructor leaves the engine alone: the engine is
// released by the exit export, never during unload.
class C360GameEngineHelper {
 public:
  virtual ~C360GameEngineHelper() { static_cast<void>(m_hModule.release()); }

  base::unique_hmodule m_hModule;
  GameEngineInitFn m_pfnInit = nullptr;
  GameEngineGetInterfaceFn m_pfnGetInterface = nullptr;
  GameEngineReleaseFn m_pfnRelease = nullptr;
  bool m_bInitialized = false;
};
}  // namespace DllBase

// The process-wide binding, the interface the engine wrote, and the path that
// InitializeGameEngine loads.
DllBase::C360GameEngineHelper& GameEngineBinding();
I360GameEngine*& GameEngineInterface();
std::wstring& GameEngineDllFilePath();

struct GameEngineParams {
  std::string exts;
  std::string skey;
};

// Loads GameEngineDllFilePath(), calls GameEngine_Init(gkey, 2, window) and
// fetches the interface; true when an interface is held afterwards.
bool InitializeGameEngine(HWND window, const std::string& gkey);

// The engine start of channel detection: current directory := program
// folder, path := program folder + 360GameEngine64.dll, game key from the
// program name ("vemo" when it has none), a window of this process.
void Start360GameEngine();

// "exts" and "skey" through the interface; both empty without an engine.
GameEngineParams GetGameEngineParams();

// The exit export's release: GameEngine_Release when initialised, then the
// library is freed and the entries, handle, flag and interface are cleared.
void ReleaseGameEngine();

// The program's file name without a final ".exe"; empty when unknown.
std::string GetExeBaseName();

struct ProcessWindowSearch {
  uint32_t processId;
  HWND found;
};
// Stops at the first top-level window of the wanted process, of any kind.
BOOL CALLBACK FindProcessWindowProc(HWND window, LPARAM search);
