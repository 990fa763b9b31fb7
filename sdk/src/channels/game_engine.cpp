#include "channels/game_engine.h"

#include <shlwapi.h>

#include <sstream>
#include <string_view>
#include <vector>

#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"
#include "text/launch_text.h"
#include "base/library_loader.h"
#include "base/module_path.h"
#include "base/text_convert.h"

namespace {

DllBase::C360GameEngineHelper gEngineBinding;
I360GameEngine* gEngineInterface = nullptr;
std::wstring gEngineDllFilePath;

// The game data's server_id is the engine's skey, a credential, on this
// channel (on every other one a server id is an ordinary id).
const std::vector<std::string_view> kEngineLogSecretKeys = {"server_id"};

std::string PointerText(const void* pointer) {
  std::ostringstream out;
  out << pointer;
  return out.str();
}

// Reads one parameter by the engine's size-then-value protocol. The buffer
// gets one extra NUL so that an engine that fills it to the end cannot make us
// read past it.
bool ReadEngineParam(I360GameEngine* engine, const char* name, std::string* value) {
  const int size = engine->GetParam(name, nullptr, 0);
  if (size <= 0) return false;
  std::vector<char> buffer(static_cast<size_t>(size) + 1, '\0');
  if (engine->GetParam(name, buffer.data(), size) == 0) return false;
  *value = std::string(buffer.data());
  return true;
}

}  // namespace

DllBase::C360GameEngineHelper& GameEngineBinding() { return gEngineBinding; }
I360GameEngine*& GameEngineInterface() { return gEngineInterface; }
std::wstring& GameEngineDllFilePath() { return gEngineDllFilePath; }

std::string GetExeBaseName() {
  const std::wstring path = base::ModulePath(nullptr);
  if (path.empty()) return {};
  const wchar_t* name = PathFindFileNameW(path.c_str());
  if (name == nullptr || *name == L'\0') return {};
  // The gkey goes to the engine as text of the system's code page.
  return ExeBaseNameFromFileName(base::WideToCodePage(CP_ACP, name));
}

BOOL CALLBACK FindProcessWindowProc(HWND window, LPARAM search) {
  auto* state = reinterpret_cast<ProcessWindowSearch*>(search);
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  if (processId != state->processId) return TRUE;
  state->found = window;
  return FALSE;
}

bool InitializeGameEngine(HWND window, const std::string& gkey) {
  WriteLog("InitializeGameEngine hWnd=" + PointerText(window) + " gkey=" + gkey);
  DllBase::C360GameEngineHelper& binding = gEngineBinding;

  // Only a full path: a relative one would be searched in the current
  // directory and on PATH.
  HMODULE module = nullptr;
  if (!gEngineDllFilePath.empty() && !PathIsRelativeW(gEngineDllFilePath.c_str())) {
    module = base::LoadLibraryNoCurrentDirectory(gEngineDllFilePath.c_str());
  } else {
    SetLastError(ERROR_MOD_NOT_FOUND);
  }
  if (module != nullptr) {
    binding.m_hModule.reset(module);
    binding.m_pfnInit = base::ModuleEntry<GameEngineInitFn>(module, "GameEngine_Init");
    binding.m_pfnGetInterface = base::ModuleEntry<GameEngineGetInterfaceFn>(module, "GameEngine_GetInterface");
    binding.m_pfnRelease = base::ModuleEntry<GameEngineReleaseFn>(module, "GameEngine_Release");
  }

  if (module != nullptr && binding.m_pfnInit != nullptr) {
    binding.m_pfnInit(gkey.c_str(), kGameEngineMode, window);
    binding.m_bInitialized = true;
  } else if (GetLastError() != 0) {
    WriteLog("GameEngine 初始化失败");
    return false;
  }

  if (module != nullptr && binding.m_pfnGetInterface != nullptr) {
    binding.m_pfnGetInterface(reinterpret_cast<void**>(&gEngineInterface));
  }
  if (gEngineInterface != nullptr) return true;
  WriteLog("GameEngine 获取接口失败!");
  return false;
}

void Start360GameEngine() {
  Session().sLogSecretKeys = &kEngineLogSecretKeys;
  WriteLog("检测到360GameEngine DLL，设置渠道ID为 Game360PLUChannelID");

  const std::wstring folder = base::ModuleFolder(nullptr);
  if (!folder.empty()) SetCurrentDirectoryW(folder.c_str());
  const std::wstring path = folder + base::Utf8ToWide(kGameEngineDllName);
  if (PathFileExistsW(path.c_str())) {
    WriteLog("设置 m_strDllFilePath 为: " + base::WideToUtf8(path));
  } else {
    WriteLog("GameEngine 文件没有找到: " + base::WideToUtf8(path));
  }
  gEngineDllFilePath = path;

  std::string gkey = GetExeBaseName();
  WriteLog("360PLU 自动推得 gkey: " + gkey);
  if (gkey.empty()) {
    gkey = "vemo";
    WriteLog("360PLU 进程名推 gkey 失败, fallback 写死值: " + gkey);
  }

  ProcessWindowSearch search{GetCurrentProcessId(), nullptr};
  EnumWindows(FindProcessWindowProc, reinterpret_cast<LPARAM>(&search));
  WriteLog("360PLU hwnd: " + PointerText(search.found));

  if (InitializeGameEngine(search.found, gkey)) {
    WriteLog("360GameEngine 初始化成功");
  } else {
    WriteLog("360GameEngine 初始化失败");
  }
}

GameEngineParams GetGameEngineParams() {
  GameEngineParams params;
  I360GameEngine* engine = gEngineInterface;
  if (engine == nullptr) return params;

  if (!ReadEngineParam(engine, "exts", &params.exts)) {
    WriteLog("游戏参数 exts 获取失败！！");
    return params;
  }
  WriteLog("游戏参数 exts: " + LogPrefix(params.exts));

  if (!ReadEngineParam(engine, "skey", &params.skey)) {
    WriteLog("游戏参数 skey 获取失败！！");
    return params;
  }
  WriteLog("游戏参数 skey: " + LogPrefix(params.skey));
  return params;
}

void ReleaseGameEngine() {
  DllBase::C360GameEngineHelper& binding = gEngineBinding;
  if (!binding.m_bInitialized) return;
  if (binding.m_pfnRelease != nullptr) binding.m_pfnRelease();
  binding.m_pfnInit = nullptr;
  binding.m_pfnGetInterface = nullptr;
  binding.m_pfnRelease = nullptr;
  // The interface lives in the freed library: nothing may reach it again.
  binding.m_hModule.reset();
  binding.m_bInitialized = false;
  gEngineInterface = nullptr;
}

// ---- the driver -----------------------------------------------------------------

namespace {

// The game data's server id is the engine's skey ("" when it gives nothing).
std::string gServerId;

// The engine's "exts" become the channel data, with its server id renamed.
bool Start(const std::string& /*launchText*/, const GameLine& /*game*/) {
  gServerId.clear();
  const GameEngineParams params = GetGameEngineParams();
  if (params.exts.empty() || params.skey.empty()) {
    WriteLog("游戏参数 exts:获取失败 ");
    return true;
  }
  const std::string pairs = CommaToAmp(params.exts);
  WriteLog("游戏参数 exts: " + LogPrefix(pairs));
  Session().sChannelData = ChangeServerIdKey(pairs, "game360plu_server_id=");
  gServerId = params.skey;
  return true;
}

std::string ServerId() { return gServerId; }

}  // namespace

const ChannelDriver kGameEngineDriver{
    .start = Start,
    .serverId = ServerId,
    .release = ReleaseGameEngine,
};
