/*
 * Implements two test helpers for the launcher's window code. MessageRecorder creates a window
 * whose procedure finds its object through GWLP_USERDATA, which is set when WM_NCCREATE delivers
 * the this pointer. From then on the procedure stores WM_CLOSE and every message from WM_USER
 * upward, and decodes one WM_COPYDATA layout into notices. Take must run on the thread that
 * created the window, because it pumps that thread's queue before handing back what was stored.
 * FakeGame copies the built fake game executable into a temporary folder, starts copies of it,
 * reads back the JSON lines file beside the exe, and terminates every recorded process when
 * destroyed.
 */
#include "launcher_test_support.h"

#include <json/reader.h>
#include <json/value.h>

#include <cstring>
#include <sstream>

MessageRecorder::MessageRecorder(bool visible) {
  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"MirnTestRecorder";
  // The result is ignored: for a second recorder the class is already registered, and
  // CreateWindowExW still finds it by name.
  RegisterClassW(&windowClass);
  // this travels as lpCreateParams, so Proc can store it at WM_NCCREATE before any recorded
  // message arrives.
  window_ = CreateWindowExW(0, windowClass.lpszClassName, L"recorder", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                            nullptr, windowClass.hInstance, this);
  // Windows stay hidden by default; a test passes true when it needs a shown window, for example
  // to minimize it or to own a menu.
  if (visible) ShowWindow(window_, SW_SHOWNORMAL);
}

MessageRecorder::~MessageRecorder() {
  // The check means DestroyWindow is never called on a window that was already destroyed
  // elsewhere.
  if (IsWindow(window_)) DestroyWindow(window_);
}

LRESULT CALLBACK MessageRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before WM_NCCREATE find no user data, so self is null and they go to
  // DefWindowProcW.
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  auto* self = reinterpret_cast<MessageRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Only dwData 1 with exactly 528 bytes becomes a notice; any other WM_COPYDATA is still
    // answered TRUE but not kept.
    if (copy->dwData == 1 && copy->cbData == 528) {
      const auto* bytes = static_cast<const unsigned char*>(copy->lpData);
      int gameId = 0, flag = 0;
      // memcpy avoids unaligned reads: gameId is bytes 0 to 3 and flag is bytes 524 to 527, with
      // the text taken as a null-terminated wide string from byte 4.
      std::memcpy(&gameId, bytes, 4);
      std::memcpy(&flag, bytes + 524, 4);
      self->notices_.push_back({gameId, reinterpret_cast<const wchar_t*>(bytes + 4), flag});
    }
    return TRUE;
  }
  // Returning 0 keeps WM_CLOSE from reaching DefWindowProcW, so the window survives and the test
  // can still see that a close was asked for.
  if (self && (message == WM_CLOSE || message >= WM_USER)) {
    self->seen_.emplace_back(message, wParam);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

std::vector<std::pair<UINT, WPARAM>> MessageRecorder::Take() {
  MSG msg;
  // A null window filter pumps messages for every window of this thread, so posted messages reach
  // each recorder's own list.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return std::move(seen_);
}

// Each FakeGame gets its own mirn.exe, so the .mode and .records.jsonl files beside it belong to
// that instance alone.
FakeGame::FakeGame() : exe_(folder_.File(L"mirn.exe")) { CopyFileW(BuiltFile(MIRN_FAKE_GAME_EXE).c_str(), exe_.c_str(), FALSE); }

FakeGame::~FakeGame() {
  // Processes are found by the pids in the records, which also covers copies started through the
  // launcher; the wait of up to 5 seconds lets each one end before the members, the folder among
  // them, are destroyed.
  for (const Record& record : Records()) {
    if (HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, record.pid)) {
      TerminateProcess(process, 0);
      WaitForSingleObject(process, 5000);
      CloseHandle(process);
    }
  }
  for (HANDLE process : started_) CloseHandle(process);
}

void FakeGame::SetMode(const std::string& options) { WriteFileBytes(exe_ + L".mode", options); }

DWORD FakeGame::Start(const std::wstring& options) {
  // The quoted exe path comes first, so the child sees it as its first argument.
  std::wstring commandLine = L"\"" + exe_ + L"\" " + options;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!CreateProcessW(exe_.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    return 0;
  }
  CloseHandle(info.hThread);
  started_.push_back(info.hProcess);
  // Waits up to 5 seconds for the copy to become idle; a failed CreateProcessW returns 0 instead
  // of a pid.
  WaitForInputIdle(info.hProcess, 5000);
  return info.dwProcessId;
}

std::vector<FakeGame::Record> FakeGame::Records() const {
  std::vector<Record> records;
  std::istringstream lines(ReadFileBytes(exe_ + L".records.jsonl"));
  std::string line;
  while (std::getline(lines, line)) {
    Json::Value root;
    if (!Json::Reader().parse(line, root) || !root.isObject()) continue;  // a line still being written
    // With jsoncpp, a missing field reads as 0 or as an empty string, so a partial record is still
    // listed.
    records.push_back({root["pid"].asUInt(), root["commandLine"].asString(), root["switches"].asString()});
  }
  return records;
}

bool FakeGame::WaitForRecords(size_t count, DWORD ms) const {
  const DWORD start = GetTickCount();
  while (Records().size() < count) {
    // Unsigned subtraction gives the right elapsed time even when GetTickCount wraps.
    if (GetTickCount() - start > ms) return false;
    Sleep(20);
  }
  return true;
}
