/* A game as a studio writes it in plain C99, built from the SDK kit alone
 * (include/, lib/x64/): it links libQoNet.dll through an import library and
 * plays one session on the thread of its main window. QO_INIT gets the game's
 * command line after its own path as the launch text; then QO_LOGIN, a role
 * report, an order whose pay popup the player closes after a moment, and
 * QO_EXIT.
 *
 *   studio_game_c.exe [launch switches ...]
 *
 * Every answer becomes one JSON line in "<own path>.answers.jsonl":
 *   {"version":"x.y.z"}                       QONET_VERSION of the header
 *   {"type":..,"code":..,"msg":..,"data":..,"channel":..,"cause":..}
 *                                              cause: QO_LAST_CAUSE's word for it
 *   {"popup":"<title>"}                        the pay popup, once seen
 *   {"done":true} */
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <windows.h>

#include "qonet.h"

static FILE* answers_file = NULL;
static HWND main_window = NULL;
static DWORD popup_seen_at = 0;
/* Bound by name, as qonet.h shows for a game that loads the library itself. */
static QO_LAST_CAUSE_FN last_cause = NULL;

/* The text as a JSON string (UTF-8). */
static void write_json_text(const wchar_t* text) {
  char utf8[8192];
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, (int)sizeof utf8, NULL, NULL);
  int i;
  if (length <= 0) utf8[0] = '\0';
  fputc('"', answers_file);
  for (i = 0; utf8[i] != '\0'; ++i) {
    const unsigned char c = (unsigned char)utf8[i];
    if (c == '"' || c == '\\') {
      fprintf(answers_file, "\\%c", c);
    } else if (c < 0x20) {
      fprintf(answers_file, "\\u%04x", c);
    } else {
      fputc(c, answers_file);
    }
  }
  fputc('"', answers_file);
}

static void QONET_CALL on_answer(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data,
                                 const wchar_t* channel) {
  fputs("{\"type\":", answers_file);
  write_json_text(type);
  fprintf(answers_file, ",\"code\":%d,\"msg\":", code);
  write_json_text(msg);
  fputs(",\"data\":", answers_file);
  write_json_text(data);
  fputs(",\"channel\":", answers_file);
  write_json_text(channel);
  /* The cause word ("ok" for a success) tells apart failures that answer alike. */
  fprintf(answers_file, ",\"cause\":\"%s\"}\n", last_cause != NULL ? last_cause() : "?");
  fflush(answers_file);
}

static BOOL CALLBACK find_popup(HWND window, LPARAM found) {
  if (window == main_window || !IsWindowVisible(window)) return TRUE;
  *(HWND*)found = window;
  return FALSE;
}

/* While QO_PAY shows the pay popup, its message loop runs this thread's
 * timers: the player looks at the page for a moment, then closes it. */
static void CALLBACK watch_popup(HWND window, UINT message, UINT_PTR id, DWORD now) {
  HWND popup = NULL;
  HMODULE popup_library;
  (void)window;
  (void)message;
  (void)id;
  if (popup_seen_at == 0) {
    wchar_t title[256];
    EnumThreadWindows(GetCurrentThreadId(), find_popup, (LPARAM)&popup);
    if (popup == NULL) return;
    popup_seen_at = now;
    GetWindowTextW(popup, title, 256);
    fputs("{\"popup\":", answers_file);
    write_json_text(title);
    fputs("}\n", answers_file);
    fflush(answers_file);
  }
  if (now - popup_seen_at < 500) return;
  popup_library = GetModuleHandleW(L"TolvaPay.dll");
  if (popup_library != NULL) {
    void (*close_all)(void) = (void (*)(void))GetProcAddress(popup_library, "CloseAllWindow");
    if (close_all != NULL) close_all();
  }
}

static const char role_json[] =
    "{\"event_type\":3,\"server_id\":\"7\",\"server_name\":\"S7\",\"role_id\":\"r1\",\"role_name\":\"Ann\","
    "\"role_level\":12,\"vip_level\":0,\"guild_name\":\"-\",\"guild_id\":\"0\",\"balance\":150}";
static const char order_json[] =
    "{\"cp_product_id\":\"gems60\",\"server_id\":\"7\",\"server_name\":\"S7\",\"role_id\":\"r1\","
    "\"role_name\":\"Ann\",\"role_level\":12,\"product_name\":\"60 gems\",\"product_desc\":\"60 gems\","
    "\"amount\":\"600\",\"count\":1,\"notify_url\":\"https://cp.example/notify\"}";

/* The launch text: the command line after the program's own path (quoted or
 * not). On the pair-text channels the path would spoil the first pair. */
static const wchar_t* launch_text(void) {
  const wchar_t* text = GetCommandLineW();
  if (*text == L'"') {
    text = wcschr(text + 1, L'"');
    text = text != NULL ? text + 1 : L"";
  } else {
    while (*text != L'\0' && *text != L' ' && *text != L'\t') ++text;
  }
  while (*text == L' ' || *text == L'\t') ++text;
  return text;
}

int main(void) {
  wchar_t path[MAX_PATH + 32];
  const DWORD length = GetModuleFileNameW(NULL, path, MAX_PATH);
  UINT_PTR watch;
  MSG message;
  if (length == 0 || length >= MAX_PATH) return 2;
  wcscpy(path + length, L".answers.jsonl");
  answers_file = _wfopen(path, L"wb");
  if (answers_file == NULL) return 3;
  fprintf(answers_file, "{\"version\":\"%s\"}\n", QONET_VERSION);

  main_window = CreateWindowExW(0, L"STATIC", L"Studio game (C)", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, 320, 200, NULL, NULL, GetModuleHandleW(NULL), NULL);
  ShowWindow(main_window, SW_SHOWNORMAL);
  while (PeekMessageW(&message, NULL, 0, 0, PM_REMOVE)) DispatchMessageW(&message);

  last_cause = (QO_LAST_CAUSE_FN)(void (*)(void))GetProcAddress(GetModuleHandleW(L"libQoNet.dll"), "QO_LAST_CAUSE");
  RegisterCallback(on_answer);
  QO_INIT(NULL, launch_text());
  QO_LOGIN();
  QO_UPLOAD_ROLE(role_json);
  watch = SetTimer(NULL, 0, 100, watch_popup);
  QO_PAY(order_json);
  KillTimer(NULL, watch);
  QO_EXIT();

  fputs("{\"done\":true}\n", answers_file);
  fclose(answers_file);
  DestroyWindow(main_window);
  return 0;
}
