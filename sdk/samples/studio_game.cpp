// A game as a studio writes it in C++17, built from the SDK kit alone
// (include/, lib/x64/): it links libQoNet.dll through an import library and
// plays one session on the thread of its main window: QO_INIT with the game's
// command line after its own path as the launch text, QO_LOGIN, a role report, an order whose pay
// popup the player closes after a moment, and QO_EXIT. It writes the same
// answers file as studio_game.c ("<own path>.answers.jsonl"), each answer
// with the cause word QO_LAST_CAUSE gives for it.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "qonet.h"

namespace {

FILE* answersFile = nullptr;
HWND mainWindow = nullptr;
DWORD popupSeenAt = 0;

std::string JsonText(const wchar_t* text) {
  std::string utf8;
  if (const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr); size > 1) {
    utf8.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
    utf8.pop_back();  // the NUL
  }
  std::string json = "\"";
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

void WriteLine(const std::string& line) {
  std::fputs((line + "\n").c_str(), answersFile);
  std::fflush(answersFile);
}

void QONET_CALL OnAnswer(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data,
                         const wchar_t* channel) {
  WriteLine("{\"type\":" + JsonText(type) + ",\"code\":" + std::to_string(code) + ",\"msg\":" + JsonText(msg) +
            ",\"data\":" + JsonText(data) + ",\"channel\":" + JsonText(channel) +
            // Why it came so: "ok", or the failure's cause word (SDK.md, "Answers and causes").
            ",\"cause\":\"" + QO_LAST_CAUSE() + "\"}");
}

// While QO_PAY shows the pay popup, its message loop runs this thread's
// timers: the player looks at the page for a moment, then closes it.
void CALLBACK WatchPopup(HWND, UINT, UINT_PTR, DWORD now) {
  if (popupSeenAt == 0) {
    HWND popup = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL {
          if (window == mainWindow || !IsWindowVisible(window)) return TRUE;
          *reinterpret_cast<HWND*>(found) = window;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&popup));
    if (popup == nullptr) return;
    popupSeenAt = now;
    wchar_t title[256] = {};
    GetWindowTextW(popup, title, 256);
    WriteLine("{\"popup\":" + JsonText(title) + "}");
  }
  if (now - popupSeenAt < 500) return;
  if (const HMODULE popupLibrary = GetModuleHandleW(L"TolvaPay.dll")) {
    using CloseAllWindowFn = void (*)();
    if (const auto closeAll = reinterpret_cast<CloseAllWindowFn>(
            reinterpret_cast<void (*)()>(GetProcAddress(popupLibrary, "CloseAllWindow")))) {
      closeAll();
    }
  }
}

constexpr char kRole[] =
    R"({"event_type":3,"server_id":"7","server_name":"S7","role_id":"r1","role_name":"Ann","role_level":12,)"
    R"("vip_level":0,"guild_name":"-","guild_id":"0","balance":150})";
constexpr char kOrder[] =
    R"({"cp_product_id":"gems60","server_id":"7","server_name":"S7","role_id":"r1","role_name":"Ann",)"
    R"("role_level":12,"product_name":"60 gems","product_desc":"60 gems","amount":"600","count":1,)"
    R"("notify_url":"https://cp.example/notify"})";

}  // namespace

// The launch text: the command line after the program's own path (quoted or
// not). On the pair-text channels the path would spoil the first pair.
static const wchar_t* LaunchText() {
  const wchar_t* text = GetCommandLineW();
  if (*text == L'"') {
    text = std::wcschr(text + 1, L'"');
    text = text != nullptr ? text + 1 : L"";
  } else {
    while (*text != L'\0' && *text != L' ' && *text != L'\t') ++text;
  }
  while (*text == L' ' || *text == L'\t') ++text;
  return text;
}

int main() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  path.resize(length);
  answersFile = _wfopen((path + L".answers.jsonl").c_str(), L"wb");
  if (answersFile == nullptr) return 3;
  WriteLine(std::string("{\"version\":\"") + QONET_VERSION + "\"}");

  mainWindow = CreateWindowExW(0, L"STATIC", L"Studio game (C++)", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                               CW_USEDEFAULT, 320, 200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ShowWindow(mainWindow, SW_SHOWNORMAL);
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) DispatchMessageW(&message);

  RegisterCallback(OnAnswer);
  QO_INIT(nullptr, LaunchText());
  QO_LOGIN();
  QO_UPLOAD_ROLE(kRole);
  const UINT_PTR watch = SetTimer(nullptr, 0, 100, WatchPopup);
  QO_PAY(kOrder);
  KillTimer(nullptr, watch);
  QO_EXIT();

  WriteLine("{\"done\":true}");
  std::fclose(answersFile);
  DestroyWindow(mainWindow);
  return 0;
}
