/*
 * Supports in-process window tests on the test thread. MessageRecorder is a hidden window whose
 * procedure stores selected messages. PumpFor, PumpUntil and TakeQuitSeen drain the queue through
 * the toolkit's PreTranslateMessage, and set a flag for any WM_QUIT instead of stopping.
 * DialogDismisser polls on its own thread, closing this process's dialog boxes and recording their
 * texts under a mutex. The other helpers build DISPPARAMS by hand for a control's Invoke.
 * PrepareUiThread comes first.
 */
#include "window_test_support.h"

#include <exdispid.h>
#include <objbase.h>

#include "core/launcher_globals.h"
#include "core/logger.h"
#include "page/game_page.h"
#include "ui/message_loop.h"
#include "ui/skin_resources.h"

namespace {

// Set by PumpOnce when WM_QUIT is pulled; read and reset only by TakeQuitSeen.
bool g_quitSeen = false;

// Drains what is queued now; WM_QUIT is swallowed so later pumps go on.
void PumpOnce() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      g_quitSeen = true;
      continue;
    }
    if (!ui::PreTranslateMessage(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

// The address the injected page events name: the game page, of the platform's origin.
std::wstring GamePagePath() { return GamePageOrigin() + L"/client/index/mirn"; }

}  // namespace

MessageRecorder::MessageRecorder() {
  // Registers the class once per process, on the first recorder.
  static const ATOM atom = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"MirnTestMessageRecorder";
    return RegisterClassW(&wc);
  }();
  (void)atom;
  // this becomes the create parameter, which Proc stores at WM_NCCREATE.
  hwnd_ = CreateWindowExW(0, L"MirnTestMessageRecorder", L"recorder", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
}

MessageRecorder::~MessageRecorder() {
  if (hwnd_) DestroyWindow(hwnd_);
}

std::wstring MessageRecorder::DecimalHandle() const {
  // Signed decimal, so a handle of 0x1A2B gives L"6699".
  return std::to_wstring(static_cast<long long>(reinterpret_cast<INT_PTR>(hwnd_)));
}

std::vector<UINT> MessageRecorder::Numbers() const {
  std::vector<UINT> numbers;
  for (const auto& m : messages_) numbers.push_back(m.message);
  return numbers;
}

LRESULT CALLBACK MessageRecorder::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
  }
  // Messages that arrive before WM_NCCREATE find no pointer yet and are only passed on.
  auto* self = reinterpret_cast<MessageRecorder*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self && (message >= WM_USER || message == WM_COPYDATA || message == WM_CLOSE)) {
    RecordedMessage record{message, wParam, lParam};
    if (message == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      record.copyDataId = data->dwData;
      record.copyDataSize = data->cbData;
      // Payloads under four bytes leave copyDataFirstInt at 0.
      if (data->cbData >= 4) record.copyDataFirstInt = *static_cast<const int*>(data->lpData);
    }
    self->messages_.push_back(record);
    if (message == WM_CLOSE) return 0;  // stays, so later messages are seen too
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Pumps at least once even for 0 ms, waits up to 5 ms for input between pumps, and pumps once more
// after the deadline; unsigned subtraction survives the tick counter's wrap.
void PumpFor(DWORD ms) {
  const DWORD start = GetTickCount();
  do {
    PumpOnce();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
  PumpOnce();
}

// Rechecks done right after each pump, so it returns true as soon as the condition holds, and
// false only once the deadline passes with it still false.
bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
  const DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= ms) return false;
    PumpOnce();
    if (done()) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return true;
}

bool TakeQuitSeen() {
  // Pumps first so that an already queued WM_QUIT counts.
  PumpOnce();
  const bool seen = g_quitSeen;
  g_quitSeen = false;
  return seen;
}

// Enumeration callbacks are Win32 callbacks: CALLBACK (stdcall on 32-bit),
// which a lambda cannot be.
BOOL CALLBACK DialogDismisser::DismissIfMessageBox(HWND window, LPARAM param) {
  auto* self = reinterpret_cast<DialogDismisser*>(param);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  // Only visible standard dialogs (class #32770) of this process are taken; returning TRUE keeps
  // EnumWindows going.
  if (process != GetCurrentProcessId() || std::wstring(className) != L"#32770" || !IsWindowVisible(window))
    return TRUE;
  wchar_t caption[256] = {};
  GetWindowTextW(window, caption, 256);
  std::wstring text;
  // The text of the last non-empty Static child is kept.
  EnumChildWindows(window, KeepStaticText, reinterpret_cast<LPARAM>(&text));
  {
    std::lock_guard<std::mutex> guard(self->lock_);
    self->seen_.emplace_back(caption, text);
  }
  // Posted, not sent, so this thread never waits on the dialog's thread; a dialog still visible at
  // the next 50 ms pass is recorded again.
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  return TRUE;
}

BOOL CALLBACK DialogDismisser::KeepStaticText(HWND child, LPARAM out) {
  wchar_t childClass[16] = {};
  GetClassNameW(child, childClass, 16);
  if (_wcsicmp(childClass, L"Static") == 0) {
    wchar_t buffer[256] = {};
    GetWindowTextW(child, buffer, 256);
    if (buffer[0]) *reinterpret_cast<std::wstring*>(out) = buffer;
  }
  return TRUE;
}

DialogDismisser::DialogDismisser()
    : thread_([this] {
        while (!stop_) {
          EnumWindows(DismissIfMessageBox, reinterpret_cast<LPARAM>(this));
          Sleep(50);
        }
      }) {}

DialogDismisser::~DialogDismisser() {
  stop_ = true;
  thread_.join();
}

std::vector<std::pair<std::wstring, std::wstring>> DialogDismisser::Seen() {
  // A copy, which the caller reads without the lock.
  std::lock_guard<std::mutex> guard(lock_);
  return seen_;
}

HRESULT CallBridge(ui::ActiveXControl& external, const VARIANT& argument) {
  // Looked up through the control's own GetIDsOfNames on each call; a lookup failure is returned
  // as is.
  LPOLESTR name = const_cast<LPOLESTR>(L"g_callCppFunc");
  DISPID id = 0;
  const HRESULT named = external.GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(named)) return named;
  // Shallow copy: the caller still owns the argument, so it is not cleared here.
  VARIANT args[1] = {argument};
  DISPPARAMS params{args, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  const HRESULT hr = external.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                                      nullptr);
  VariantClear(&result);
  return hr;
}

HRESULT CallBridgeText(ui::ActiveXControl& external, const std::wstring& text) {
  VARIANT argument;
  argument.vt = VT_BSTR;
  argument.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  const HRESULT hr = CallBridge(external, argument);
  VariantClear(&argument);
  return hr;
}

HRESULT FireDocumentComplete(ui::ActiveXControl& sink) {
  VARIANT url;
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocString(GamePagePath().c_str());
  // DISPPARAMS lists arguments last first: args[1] is the first parameter (a null dispatch
  // pointer), and args[0] is the URL as a VARIANT by reference.
  VARIANT args[2];
  args[1].vt = VT_DISPATCH;
  args[1].pdispVal = nullptr;
  args[0].vt = VT_VARIANT | VT_BYREF;
  args[0].pvarVal = &url;
  DISPPARAMS params{args, nullptr, 2, 0};
  const HRESULT hr = sink.Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  VariantClear(&url);
  return hr;
}

HRESULT FireNavigateError(ui::ActiveXControl& sink, const VARIANT& status) {
  // code shares status's contents without a copy, so only url's string is freed afterwards.
  VARIANT url, frame, code = status;
  url.vt = VT_BSTR;
  url.bstrVal = SysAllocString(GamePagePath().c_str());
  frame.vt = VT_EMPTY;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  VARIANT args[5];
  args[4].vt = VT_DISPATCH;
  args[4].pdispVal = nullptr;
  args[3].vt = VT_VARIANT | VT_BYREF;
  args[3].pvarVal = &url;
  args[2].vt = VT_VARIANT | VT_BYREF;
  args[2].pvarVal = &frame;
  args[1].vt = VT_VARIANT | VT_BYREF;
  args[1].pvarVal = &code;
  args[0].vt = VT_BOOL | VT_BYREF;
  args[0].pboolVal = &cancel;
  DISPPARAMS params{args, nullptr, 5, 0};
  const HRESULT hr = sink.Invoke(DISPID_NAVIGATEERROR, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  SysFreeString(url.bstrVal);
  return hr;
}

VARIANT_BOOL FireNewWindow3(ui::ActiveXControl& sink, const std::wstring& url) {
  IDispatch* window = nullptr;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  BSTR address = SysAllocStringLen(url.data(), static_cast<UINT>(url.size()));
  BSTR context = SysAllocString(GamePagePath().c_str());
  VARIANT args[5];
  // Last first again: the out window pointer, the cancel flag, flags 0, the referring page, then
  // the target URL.
  args[4].vt = VT_DISPATCH | VT_BYREF;
  args[4].ppdispVal = &window;
  args[3].vt = VT_BOOL | VT_BYREF;
  args[3].pboolVal = &cancel;
  args[2].vt = VT_I4;
  args[2].lVal = 0;
  args[1].vt = VT_BSTR;
  args[1].bstrVal = context;
  args[0].vt = VT_BSTR;
  args[0].bstrVal = address;
  DISPPARAMS params{args, nullptr, 5, 0};
  sink.Invoke(DISPID_NEWWINDOW3, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
  SysFreeString(address);
  SysFreeString(context);
  // Whatever the handler left in cancel, or VARIANT_FALSE if it left it untouched.
  return cancel;
}

void PrepareUiThread() {
  // Runs once per process, so every test may call it first.
  static const bool ready = [] {
    // The log goes to the temp folder, not to whatever folder the tests run in.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    LoggerDirectory() = temp;
    CoInitialize(nullptr);
    // The test executable's module serves as the instance for both the launcher and the toolkit.
    g_hInstance = GetModuleHandleW(nullptr);
    ui::SetInstance(g_hInstance);
    return true;
  }();
  (void)ready;
}
