// qonet-desktop-client.exe: a stand-in for the platform's desktop client, so
// that a studio can try the launch chain on its own machine. It registers the
// game folder as the launcher finds it, starts the launcher there with a
// player's token login (as the desktop client does), and waits for the
// launcher's exit notice, which comes once the game's QO_EXIT has started the
// launcher with the exit command.
//
//   qonet-desktop-client.exe [--token T] [--tcext E] [--source S] [--timeout SECONDS] [game folder]
//
// Exit code: 0 when the exit notice came, 1 when the chain broke (no launcher,
// a failed game start, no notice in time), 2 on a wrong command line or an
// incomplete game folder.
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/text_convert.h"
#include "base/unique_any.h"
#include "core/exit_notice.h"
#include "core/game_identity.h"
#include "core/install_registry.h"
#include "core/launcher_messages.h"
#include "launch_command.h"

namespace {

constexpr wchar_t kUsage[] =
    L"usage: qonet-desktop-client.exe [--token T] [--tcext E] [--source S] [--timeout SECONDS] [game folder]";
constexpr wchar_t kWindowTitle[] = L"QoNet desktop client stand-in";
constexpr int kChainBroken = 1;
constexpr int kBadUse = 2;

// One line on standard output: UTF-16 to a console, UTF-8 to a file or pipe.
void Say(const std::wstring& line) {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0, written = 0;
  if (GetConsoleMode(out, &mode)) {
    const std::wstring text = line + L"\r\n";
    WriteConsoleW(out, text.c_str(), static_cast<DWORD>(text.size()), &written, nullptr);
  } else {
    const std::string text = base::WideToUtf8(line) + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), size, full.data(), nullptr));
  while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
  return full;
}

// "game_name" of [tarno_pc] in the folder's QOSdk_config.ini: QO_EXIT starts
// "<game_name>_main.exe" from the game's folder.
std::wstring ConfiguredGameName(const std::wstring& folder) {
  wchar_t value[256] = {};
  GetPrivateProfileStringW(L"tarno_pc", L"game_name", L"", value, 256, (folder + L"\\QOSdk_config.ini").c_str());
  return value;
}

std::wstring ReadDisplayIcon() {
  wchar_t value[1024] = {};
  DWORD size = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, UninstallKeyPath(GameCode()).c_str(), L"DisplayIcon", RRF_RT_REG_SZ, nullptr,
                   value, &size) != ERROR_SUCCESS) {
    return {};
  }
  return value;
}

// The game's install entry as the launcher reads it: DisplayIcon, the
// launcher's path in the game's folder.
bool RegisterGameFolder(const std::wstring& launcherPath) {
  const std::wstring key = L"HKCU\\" + UninstallKeyPath(GameCode());
  const std::wstring before = ReadDisplayIcon();
  if (before == launcherPath) {
    Say(L"   " + key + L" DisplayIcon names it already");
    return true;
  }
  const DWORD bytes = static_cast<DWORD>((launcherPath.size() + 1) * sizeof(wchar_t));
  if (RegSetKeyValueW(HKEY_CURRENT_USER, UninstallKeyPath(GameCode()).c_str(), L"DisplayIcon", REG_SZ,
                      launcherPath.c_str(), bytes) != ERROR_SUCCESS) {
    Say(L"cannot write " + key + L" DisplayIcon");
    return false;
  }
  Say(L"   registered: " + key + L" DisplayIcon = " + launcherPath +
      (before.empty() ? L"" : L" (it was " + before + L")"));
  return true;
}

// What comes back from the launcher.
int gResult = -1;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (copy->dwData != kGameNotifyCopyDataId || copy->cbData != sizeof(GameNotifyData) || !copy->lpData) {
      Say(L"<- WM_COPYDATA that is no notice of the launcher (" + std::to_wstring(copy->cbData) + L" bytes)");
      return FALSE;
    }
    GameNotifyData record = {};
    std::memcpy(&record, copy->lpData, sizeof record);
    record.text[259] = L'\0';
    Say(L"<- notice from the launcher (WM_COPYDATA): game id " + std::to_wstring(record.gameId) + L", text \"" +
        record.text + L"\", flag " + std::to_wstring(record.flag) +
        (record.flag == 1 ? L": the game has exited" : L""));
    gResult = 0;
    PostQuitMessage(0);
    return TRUE;
  }
  if (message == WM_GAME_START_FAILED) {
    Say(L"<- the launcher could not start the game (message 0x543)");
    gResult = kChainBroken;
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND CreateNoticeWindow() {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"QoNetDesktopClientStandIn";
  RegisterClassW(&windowClass);
  return CreateWindowExW(0, windowClass.lpszClassName, kWindowTitle, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                         nullptr, windowClass.hInstance, nullptr);
}

// Pumps the window's messages until a notice, a failed start or the time-out;
// says when the launcher of the token login ends.
int WaitForExitNotice(HANDLE launcher, unsigned timeoutSeconds) {
  const ULONGLONG deadline = timeoutSeconds ? GetTickCount64() + timeoutSeconds * 1000ULL : 0;
  HANDLE running = launcher;
  while (gResult < 0) {
    DWORD wait = INFINITE;
    if (deadline) {
      const ULONGLONG now = GetTickCount64();
      if (now >= deadline) {
        Say(L"no exit notice within " + std::to_wstring(timeoutSeconds) +
            L" s: see the launcher's log and the game's qosdk.log");
        return kChainBroken;
      }
      wait = static_cast<DWORD>(deadline - now);
    }
    const DWORD woken = MsgWaitForMultipleObjects(running ? 1 : 0, &running, FALSE, wait, QS_ALLINPUT);
    if (running && woken == WAIT_OBJECT_0) {
      DWORD code = 0;
      GetExitCodeProcess(running, &code);
      Say(L"-> the launcher of the token login ended with " + std::to_wstring(code) +
          L"; waiting for the game's QO_EXIT to start " + LauncherExeName() + L" {\"type\":1}");
      running = nullptr;
      continue;
    }
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  return gResult;
}

std::vector<std::wstring> Arguments() {
  std::vector<std::wstring> args;
  int count = 0;
  if (LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 1; i < count; ++i) args.emplace_back(argv[i]);
    LocalFree(argv);
  }
  return args;
}

}  // namespace

int wmain() {
  std::wstring error;
  const std::optional<DesktopClientOptions> options = ParseDesktopClientOptions(Arguments(), error);
  if (!options) {
    Say(error);
    Say(kUsage);
    return kBadUse;
  }
  const std::wstring folder = FullPath(options->gameFolder.empty() ? L"." : options->gameFolder);
  const std::wstring launcher = folder + L"\\" + LauncherExeName();
  const std::wstring game = folder + L"\\" + GameExeName();
  Say(L"== the game folder " + folder);
  bool complete = true;
  for (const std::wstring& needed : {launcher, game}) {
    if (!IsFile(needed)) {
      Say(L"missing: " + needed + L" (the launcher starts the game as " + GameExeName() + L" beside it)");
      complete = false;
    }
  }
  const std::wstring gameName = ConfiguredGameName(folder);
  const std::wstring exitLauncher = gameName + L"_main.exe";
  if (gameName.empty()) {
    Say(L"   warning: QOSdk_config.ini has no [tarno_pc] game_name: QO_EXIT starts no launcher, no notice will come");
  } else if (!IsFile(folder + L"\\" + exitLauncher)) {
    Say(L"   warning: game_name=" + gameName + L", so QO_EXIT starts " + exitLauncher +
        L", which is not in the folder: no notice will come");
  }
  if (!complete) return kBadUse;
  if (!RegisterGameFolder(launcher)) return kChainBroken;

  const HWND window = CreateNoticeWindow();
  if (!window) {
    Say(L"cannot create the window the launcher's notices go to");
    return kChainBroken;
  }
  const std::wstring windowId = std::to_wstring(reinterpret_cast<uintptr_t>(window));
  DesktopClientOptions shown = *options;
  shown.token = L"***";
  Say(L"-> the desktop client (window " + windowId + L") starts " +
      TokenLoginCommandLine(launcher, shown, windowId));

  std::wstring commandLine = TokenLoginCommandLine(launcher, *options, windowId);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(launcher.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &started)) {
    Say(L"cannot start " + launcher + L": error " + std::to_wstring(GetLastError()));
    return kChainBroken;
  }
  base::unique_handle process(started.hProcess);
  base::unique_handle thread(started.hThread);
  return WaitForExitNotice(process.get(), options->timeoutSeconds);
}
