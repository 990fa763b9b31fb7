// What the popup takes from the window base and the system, in-process on
// this (STA) thread: its taskbar button is removed through the shell's
// taskbar object (a stand-in here: there is no taskbar under Xvfb), and a
// popup closed inside a nested loop of one of its own messages ends cleanly.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>
#include <shobjidl.h>

#include "modal_steps.h"
#include "popup_list.h"
#include "popup_window.h"

namespace {

constexpr wchar_t kPopupClass[] = L"DuiLibDemoWindow";
constexpr wchar_t kPage[] = L"about:blank";

HWND OnlyPopup() {
  const auto windows = ThreadWindows(kPopupClass);
  return windows.size() == 1 ? windows.front() : nullptr;
}

// The shell's taskbar object as this process finds it while registered:
// records the calls that matter and accepts the rest.
class FakeTaskbar : public ITaskbarList3 {
 public:
  std::vector<std::pair<std::string, HWND>> calls;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_ITaskbarList || iid == IID_ITaskbarList2 || iid == IID_ITaskbarList3) {
      *object = static_cast<ITaskbarList3*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }   // lives on the test's stack
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE HrInit() override { return Record("HrInit", nullptr); }
  HRESULT STDMETHODCALLTYPE AddTab(HWND window) override { return Record("AddTab", window); }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND window) override { return Record("DeleteTab", window); }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND window) override { return Record("ActivateTab", window); }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND window) override { return Record("SetActiveAlt", window); }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG, ULONGLONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }

 private:
  HRESULT Record(const char* call, HWND window) {
    calls.emplace_back(call, window);
    return S_OK;
  }
};

class FakeTaskbarClass : public IClassFactory {
 public:
  explicit FakeTaskbarClass(FakeTaskbar& taskbar) : taskbar_(taskbar) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (outer) return CLASS_E_NOAGGREGATION;
    return taskbar_.QueryInterface(iid, object);
  }
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  FakeTaskbar& taskbar_;
};

class PopupWindowBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ModalSteps::After(15000, [] { popup::CloseAllPopups(); });
  }
  void TearDown() override {
    ModalSteps::CancelAll();
    EXPECT_EQ(popup::PopupCount(), 0u);
    CoUninitialize();
  }
};

TEST_F(PopupWindowBaseTest, RemovesItsTaskbarButton) {
  FakeTaskbar taskbar;
  FakeTaskbarClass factory(taskbar);
  DWORD cookie = 0;
  ASSERT_EQ(CoRegisterClassObject(CLSID_TaskbarList, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
            S_OK);
  HWND shown = nullptr;
  ModalSteps::After(30, [&] {
    shown = OnlyPopup();
    PostMessageW(shown, WM_CLOSE, 0, 0);
  });
  popup::ShowPopupWindow(kPage, nullptr, 0, 0);
  CoRevokeClassObject(cookie);
  ASSERT_NE(shown, nullptr);
  const std::vector<std::pair<std::string, HWND>> expected{{"HrInit", nullptr}, {"DeleteTab", shown}};
  EXPECT_EQ(taskbar.calls, expected);
}

// The popup's part in a drag: whether the system's move loop was running when
// the popup was destroyed. The game's close comes as the loop starts.
struct DragWatch {
  HWND popup = nullptr;
  bool entered = false;
  bool inMoveLoop = false;
  bool destroyedInMoveLoop = false;
};
DragWatch gDrag;

LRESULT CALLBACK WatchDrag(int code, WPARAM wParam, LPARAM lParam) {
  const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->hwnd == gDrag.popup) {
    switch (sent->message) {
      case WM_ENTERSIZEMOVE:
        gDrag.entered = gDrag.inMoveLoop = true;
        popup::CloseAllPopups();  // posted: the loop itself dispatches it
        break;
      case WM_EXITSIZEMOVE:
        gDrag.inMoveLoop = false;
        break;
      case WM_DESTROY:
        gDrag.destroyedInMoveLoop = gDrag.inMoveLoop;
        break;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(PopupWindowBaseTest, ClosedDuringItsCaptionDragThePopupAnswersZero) {
  // The player drags the caption (the system's move loop runs inside the
  // popup's own WM_SYSCOMMAND) when the game closes every popup.
  gDrag = {};
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchDrag, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  ModalSteps::After(30, [] {
    gDrag.popup = OnlyPopup();
    ASSERT_NE(gDrag.popup, nullptr);
    // With the button up, Wine 10 ends the loop after its first dispatched
    // message; Wine 8 runs it on, even once the window is gone, until a key.
    ModalSteps::When([] { return !IsWindow(gDrag.popup); },
                     [] { PostThreadMessageW(GetCurrentThreadId(), WM_KEYDOWN, VK_ESCAPE, 0); });
    SendMessageW(gDrag.popup, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
  });
  EXPECT_EQ(popup::ShowPopupWindow(kPage, nullptr, 0, 0), 0u);
  UnhookWindowsHookEx(hook);
  EXPECT_TRUE(gDrag.entered);
  EXPECT_TRUE(gDrag.destroyedInMoveLoop);
  EXPECT_TRUE(ThreadWindows(kPopupClass).empty());
  // The key for a loop that had already ended must not reach the next popup.
  ModalSteps::CancelAll();
  MSG stray;
  while (PeekMessageW(&stray, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
  }
}

}  // namespace
