// Helpers of the in-process window tests: a message recorder window, message
// pumping with a deadline, a dialog box dismisser, and calls into a browser
// control's dispatch interface as the page and the browser would make them.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ui/activex_control.h"

struct RecordedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // WM_COPYDATA: dwData, size and the first 4 bytes as a number.
  ULONG_PTR copyDataId = 0;
  DWORD copyDataSize = 0;
  int copyDataFirstInt = 0;
};

// A hidden top-level window that records every message of WM_USER and above
// (and WM_COPYDATA, WM_CLOSE) that reaches it, sent or posted.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  HWND hwnd() const { return hwnd_; }
  std::wstring DecimalHandle() const;
  const std::vector<RecordedMessage>& messages() const { return messages_; }
  std::vector<UINT> Numbers() const;
  void Clear() { messages_.clear(); }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  std::vector<RecordedMessage> messages_;
};

// Dispatches the thread's messages for `ms` (a WM_QUIT met on the way is kept
// aside and reported by QuitSeen()).
void PumpFor(DWORD ms);
// Dispatches until `done` is true or `ms` have passed; answers `done()`.
bool PumpUntil(const std::function<bool()>& done, DWORD ms);
// True once a pump met WM_QUIT since the last call (then cleared).
bool TakeQuitSeen();

// Closes every message box of this process as soon as it shows (IDOK), and
// remembers their captions and texts.
class DialogDismisser {
 public:
  DialogDismisser();
  ~DialogDismisser();
  std::vector<std::pair<std::wstring, std::wstring>> Seen();  // caption, text

 private:
  static BOOL CALLBACK DismissIfMessageBox(HWND window, LPARAM self);
  static BOOL CALLBACK KeepStaticText(HWND child, LPARAM text);

  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<std::pair<std::wstring, std::wstring>> seen_;
  std::thread thread_;
};

// window.external.g_callCppFunc(argument) as the page's script makes it,
// through the control's own GetIDsOfNames and Invoke.
HRESULT CallBridge(ui::ActiveXControl& external, const VARIANT& argument);
HRESULT CallBridgeText(ui::ActiveXControl& external, const std::wstring& text);
// Browser events as the browser delivers them to its sink.
HRESULT FireDocumentComplete(ui::ActiveXControl& sink);
HRESULT FireNavigateError(ui::ActiveXControl& sink, const VARIANT& status);
// Answers the cancel flag the handler left.
VARIANT_BOOL FireNewWindow3(ui::ActiveXControl& sink, const std::wstring& url);

// COM (single-threaded apartment) and the toolkit's instance for the test thread.
void PrepareUiThread();
