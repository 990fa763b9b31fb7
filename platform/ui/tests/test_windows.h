// Skinned windows of the tests, built from the test skin zip (resource 130 of
// type "ZIPRES", as the launcher's windows are), recording what the window
// base calls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

#include "ui/control.h"
#include "ui/label.h"
#include "ui/skin_window.h"
#include "ui/web_browser.h"

// A browser control with one script method, "ping" (id 1000), the way a
// launcher's script bridge extends the toolkit's control.
class BridgeBrowser : public ui::WebBrowserControl {
 public:
  static constexpr DISPID kPing = 1000;

  // Only the first name is looked up. If it is exactly "ping", case included, it gets kPing;
  // anything else goes to the base, so names the base knows still resolve.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    if (count >= 1 && names && std::wstring_view(names[0]) == L"ping") {
      ids[0] = kPing;
      return S_OK;
    }
    return ui::WebBrowserControl::GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT* argumentError) override {
    // Takes kPing only with exactly one BSTR argument. Other ids, counts or types fall through to
    // the base, which the tests show answering DISP_E_MEMBERNOTFOUND for a ping call with no
    // arguments.
    if (id == kPing && params && params->cArgs == 1 && params->rgvarg[0].vt == VT_BSTR) {
      // With cArgs equal to 1, rgvarg[0] is the only argument. Its text is copied into a
      // std::wstring, so the caller may free the BSTR afterwards.
      pings.emplace_back(params->rgvarg[0].bstrVal);
      return S_OK;
    }
    return ui::WebBrowserControl::Invoke(id, riid, lcid, flags, params, result, exception, argumentError);
  }

  // The argument of each accepted ping, in call order.
  std::vector<std::wstring> pings;
};

// A browser whose object waits for its first page.
class WaitingBrowser : public ui::WebBrowserControl {
 public:
  // Makes the base defer the browser object. The tests show the first Navigate2 then creating it.
  WaitingBrowser() { CreateOnFirstUse(); }
};

class TestWindow : public ui::SkinWindow {
 public:
  // GetSkinFile and GetResourceID return these values. The tests pass skin names such as
  // "browser.xml".
  explicit TestWindow(std::wstring skinFile, UINT resourceId = 130)
      : skinFile_(std::move(skinFile)), resourceId_(resourceId) {}

  HWND CreateWith(HWND owner = nullptr) {
    // All five numeric arguments are zero. Create's result is returned unchanged, and SetUp
    // asserts it is not null.
    return Create(owner, L"test", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
  }

  // These are counters and logs that the tests read after driving the window.
  int initCalls = 0;
  int buildFailures = 0;
  std::vector<std::wstring> notifications;  // "type:sender"
  std::vector<WPARAM> customMessages;
  // Called after the base has finished its own final-message handling.
  std::function<void()> onFinal;
  std::function<void()> onNotify;  // after the notification is recorded

 protected:
  const wchar_t* GetWindowClassName() const override { return L"QonetUiTestWindow"; }
  std::wstring GetSkinFile() const override { return skinFile_; }
  ui::SkinKind GetResourceType() const override { return ui::SkinKind::ZipResource; }
  UINT GetResourceID() const override { return resourceId_; }
  void InitWindow() override { ++initCalls; }
  LRESULT OnSkinBuildFailed() override {
    ++buildFailures;
    return ui::SkinWindow::OnSkinBuildFailed();
  }
  ui::Control* CreateControl(std::wstring_view className) override {
    // Each known class name gets a new control; any other name returns null.
    if (className == L"Custom") return new ui::Label;
    if (className == L"BridgeBrowser") return new BridgeBrowser;
    if (className == L"WaitingBrowser") return new WaitingBrowser;
    return nullptr;
  }
  void Notify(const ui::Notification& notification) override {
    // A notification with no sender is recorded as its type followed by a bare colon.
    notifications.push_back(notification.type + L":" +
                            (notification.sender ? notification.sender->GetName() : std::wstring()));
    // When the callback is set, the base's Notify is not called afterwards.
    if (onNotify) {
      onNotify();  // may end the window and this object
      return;
    }
    ui::SkinWindow::Notify(notification);
  }
  LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
    // Only WM_APP + 1 is taken: its wParam is logged and 42 is returned. For every other message,
    // handled is cleared.
    if (message == WM_APP + 1) {
      customMessages.push_back(wParam);
      return 42;
    }
    handled = false;
    return 0;
  }
  void OnFinalMessage(HWND window) override {
    // The base runs first, so onFinal sees the window already finished.
    ui::SkinWindow::OnFinalMessage(window);
    if (onFinal) onFinal();
  }

 private:
  std::wstring skinFile_;
  UINT resourceId_;
};

inline RECT ControlRect(ui::SkinWindow& window, const wchar_t* name) {
  ui::Control* control = window.FindControl(name);
  // Returns an empty RECT when no control has that name.
  return control ? control->GetPos() : RECT{};
}

inline LPARAM CenterOf(const RECT& rect) {
  // Returns the midpoint packed as a mouse message's lParam. For example, {10, 20, 30, 60} gives x
  // 20 and y 40.
  return MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}
