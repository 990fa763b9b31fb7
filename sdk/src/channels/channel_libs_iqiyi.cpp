/*
 * Loads the iQIYI client SDK library and calls its entries. IqiyiLoader loads
 * iqiyi_clientgame_sdk.dll from the running program's folder by full path, once, and frees it when
 * the process-wide instance from GetIqiyiLoader is destroyed. The call wrappers use a separate
 * IqiyiDllManager. IqiyiInitGameSdk loads a named library into it and keeps the ids and sign that
 * the pay, start and activate wrappers pass on later, so it must run first.
 */
#include "channels/channel_libs_iqiyi.h"

#include <shlwapi.h>

#include "base/text_convert.h"
#include "channels/channel_lib_loader.h"
#include "session/debug_log.h"

namespace {

// The view borrows the string's bytes and length. It is valid only while that string lives
// unchanged, and it needs no terminating NUL.
IqiyiText TextOf(const std::string& text) { return IqiyiText{text.data(), text.size()}; }

// A NULL binding means "never initialised": a lookup in it would search the
// game's own exports.
template <typename Fn>
Fn IqiyiEntry(const IqiyiDllManager& manager, const char* name) {
  return ChannelEntry<Fn>(manager.hModule, name);
}

// Shared by Startgame and Activate, which both take the user id, game id and server id kept by
// IqiyiInitGameSdk.
int32_t CallRoleEntry(IqiyiDllManager& manager, const char* name) {
  auto entry = IqiyiEntry<IqiyiRoleFn>(manager, name);
  if (entry == nullptr) return kIqiyiEntryMissing;
  const IqiyiText userId = TextOf(manager.userId);
  return entry(&userId, manager.gameId, manager.serverId);
}

// Maps three load error codes to an extra hint line for the log; any other code gets none.
const char* HintForLoadError(DWORD code) {
  switch (code) {
    case ERROR_ACCESS_DENIED: return "访问被拒绝，检查文件权限";
    case ERROR_MOD_NOT_FOUND: return "可能是依赖的DLL缺失";
    case ERROR_BAD_EXE_FORMAT: return "架构不匹配（32/64位问题）";
    default: return nullptr;
  }
}

}  // namespace

IqiyiLoader::~IqiyiLoader() {
  if (m_hDll != nullptr) {
    FreeLibrary(m_hDll);
    m_hDll = nullptr;
    WriteLog("DLL unloaded.");
  }
}

bool IqiyiLoader::LoadIqiyiDll() {
  wchar_t path[MAX_PATH] = {};
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // A return of MAX_PATH means the path was cut short. Treating it as 0, like a failed call, sends
  // an empty path to the refusal below.
  if (n >= MAX_PATH) n = 0;
  return LoadIqiyiDllForProgram(std::wstring(path, n));
}

bool IqiyiLoader::LoadIqiyiDllForProgram(const std::wstring& programPath) {
  // A second call keeps the loaded handle and reports success without loading again.
  if (m_hDll != nullptr) {
    WriteLog("DLL already loaded.");
    return true;
  }
  WriteLog("Entering LoadIqiyiDll..");
  if (programPath.empty()) {
    // The program's path is unknown (or too long to read whole): the bare
    // "\iqiyi_clientgame_sdk.dll" would be found in the current drive's root.
    m_lastError = "LoadLibrary失败，文件不存在！";
    WriteLog(m_lastError);
    return false;
  }
  std::wstring path = programPath;
  // Drops the program's file name, so C:\Games\game.exe becomes C:\Games before the library name
  // is appended.
  const size_t slash = path.rfind(L'\\');
  if (slash != std::wstring::npos) path.resize(slash);
  path += L"\\iqiyi_clientgame_sdk.dll";
  WriteLog("尝试加载DLL路径: " + base::WideToUtf8(path));

  // Checked first so a missing file gets its own message instead of a load error code.
  if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
    m_lastError = "LoadLibrary失败，文件不存在！";
    WriteLog(m_lastError);
    return false;
  }
  WriteLog("DLL文件存在，准备加载...");
  // Only a full path keeps the search away from the current directory.
  HMODULE module = PathIsRelativeW(path.c_str()) ? nullptr : LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (module != nullptr) {
    m_hDll = module;
    WriteLog("DLL加载成功！");
    return true;
  }
  // For a relative path no load was tried, so GetLastError would hold an unrelated code;
  // ERROR_MOD_NOT_FOUND is reported instead.
  const DWORD code = PathIsRelativeW(path.c_str()) ? ERROR_MOD_NOT_FOUND : GetLastError();
  m_lastError = "LoadLibrary失败，错误代码: " + std::to_string(code);
  WriteLog(m_lastError);
  if (const char* hint = HintForLoadError(code)) WriteLog(hint);
  return false;
}

// One instance per process, built on the first call; its destructor frees the library at exit.
IqiyiLoader& GetIqiyiLoader() {
  static IqiyiLoader loader;
  return loader;
}

int32_t IqiyiInitGameSdk(IqiyiDllManager& manager, const char* fileName, const std::string& userId,
                         int32_t gameId, const std::string& sign, int32_t serverId) {
  manager.hModule = LoadChannelLibrary(base::Utf8ToWide(fileName).c_str());
  if (manager.hModule == nullptr) return kIqiyiNotLoadable;
  manager.userId = userId;
  manager.gameId = gameId;
  manager.sign = sign;
  manager.serverId = serverId;

  auto init = IqiyiEntry<Init_iqiyi_gamesdkFn>(manager, "Init_iqiyi_gamesdk");
  // The handle and the kept values stay set even when the entry is missing.
  if (init == nullptr) return kIqiyiEntryMissing;
  // The kept strings outlive the call; the entry reads them by length.
  const IqiyiText userText = TextOf(manager.userId);
  const IqiyiText signText = TextOf(manager.sign);
  return init(&userText, manager.gameId, &signText, manager.serverId);
}

int32_t IqiyiPay(IqiyiDllManager& manager, const std::string& moneyYuan, const std::string& orderId,
                 const std::string& orderId2) {
  auto pay = IqiyiEntry<IqiyiPayFn>(manager, "Pay");
  if (pay == nullptr) return kIqiyiEntryMissing;
  const IqiyiText userText = TextOf(manager.userId);
  const IqiyiText moneyText = TextOf(moneyYuan);
  const IqiyiText orderText = TextOf(orderId);
  const IqiyiText orderText2 = TextOf(orderId2);
  return pay(&userText, manager.gameId, manager.serverId, &moneyText, &orderText, &orderText2);
}

int32_t IqiyiStartGame(IqiyiDllManager& manager) { return CallRoleEntry(manager, "Startgame"); }

int32_t IqiyiActivate(IqiyiDllManager& manager) { return CallRoleEntry(manager, "Activate"); }
