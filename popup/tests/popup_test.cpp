// The popup in-process, on this (STA) thread: steps run from inside its modal
// loop and act on the window as a player or the channel library would.
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>
#include <mshtmhst.h>

#include "modal_steps.h"
#include "popup_list.h"
#include "popup_window.h"
#include "ui/com_types.h"
#include "ui/control.h"
#include "ui/control_host.h"
#include "ui/skin_resources.h"
#include "ui/web_browser.h"

namespace {

// The class name CDemoWnd registers its windows under; ThreadWindows finds this thread's popups by
// it.
constexpr wchar_t kPopupClass[] = L"DuiLibDemoWindow";
constexpr wchar_t kPage[] = L"about:blank";
constexpr UINT kSettleMs = 30;

// Returns null unless exactly one popup exists on this thread, so a step that finds none, or a
// nested pair, fails its ASSERT in Show.
HWND OnlyPopup() {
  const auto windows = ThreadWindows(kPopupClass);
  return windows.size() == 1 ? windows.front() : nullptr;
}

// Looks up a skin control by its name through the window's control host; gives null when the
// window has no host or the skin has no control of that name.
ui::Control* ControlOf(HWND popup, const wchar_t* name) {
  ui::ControlHost* host = ui::ControlHost::FromWindow(popup);
  return host ? host->FindControl(name) : nullptr;
}

// Gives null when the webBrowser control is absent or is not a browser control, so callers ASSERT
// before using it.
ui::WebBrowserControl* BrowserOf(HWND popup) {
  return dynamic_cast<ui::WebBrowserControl*>(ControlOf(popup, L"webBrowser"));
}

// The keyboard focus is in the browser: its window or one inside it.
bool FocusIn(HWND host) {
  // IsChild accepts any descendant, so the focus also counts when it sits deep inside the page's
  // own windows.
  const HWND focus = GetFocus();
  return focus && (focus == host || IsChild(host, focus));
}

// Returns the outer window's screen rectangle, frame included; the tests compare its width and
// height with the size asked for.
RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

// Posts a press and then a release at the centre of the control's rectangle, taken as client
// coordinates. Example: a control spanning 760,0 to 800,30 is clicked at 780,15.
void Click(HWND window, const RECT& control) {
  const LPARAM at = MAKELPARAM((control.left + control.right) / 2, (control.top + control.bottom) / 2);
  PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(window, WM_LBUTTONUP, 0, at);
}

// Injects DocumentComplete (259) the way the browser reports it.
HRESULT InjectDocumentComplete(ui::WebBrowserControl& browser) {
  // The variant owns the URL for the length of the call; args[0] refers to it by reference, as the
  // browser passes it.
  ui::Variant url(kPage);
  // Dispatch arguments are stored in reverse order: args[1] is the first parameter (the frame) and
  // args[0] the second (the URL).
  VARIANT args[2];
  args[1].vt = VT_DISPATCH;  // the frame
  // The frame is null; CWebFocusHandler::DocumentComplete ignores it, so one injection serves for
  // both the top document and an inner frame.
  args[1].pdispVal = nullptr;
  args[0].vt = VT_VARIANT | VT_BYREF;
  args[0].pvarVal = url.get();
  DISPPARAMS params{args, nullptr, 2, 0};
  return browser.GetSiteDispatch()->Invoke(259, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// Closes this thread's popups with a code no close of the library gives, so a
// test whose popup stays open ends and fails.
constexpr UINT kLeftOpen = 99;
// Posted, not sent, so the popup's own loop handles the close; 99 then comes back from Show, and
// the test's EXPECT on the close code fails.
void CloseLeftOpenPopups() {
  for (HWND popup : ThreadWindows(kPopupClass)) PostMessageW(popup, WM_CLOSE, kLeftOpen, 0);
}

class PopupTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // Safety net: after 15 s any popup still open is closed with kLeftOpen, so a stuck test ends
    // instead of hanging.
    ModalSteps::After(15000, CloseLeftOpenPopups);
  }
  void TearDown() override {
    // Cancelled first, so the safety close cannot fire into the next test.
    ModalSteps::CancelAll();
    // Joined before the count is read, so no close thread is still working on the list.
    for (auto& thread : threads_) thread.join();
    // RunPopup removes its entry before it returns, so a nonzero count means an entry was left
    // behind.
    EXPECT_EQ(popup::PopupCount(), 0u);
    CoUninitialize();
  }

  // CloseAllWindow from another thread, as the channel library may call it.
  void CloseAllFromAnotherThread() {
    // Not joined here: the popup's loop must keep running to handle the WM_CLOSE the thread posts.
    // TearDown joins it.
    threads_.emplace_back([] { popup::CloseAllPopups(); });
  }

  // Schedules the step first and then blocks in ShowPopupWindow. The step runs from inside the
  // popup's modal loop with the single popup's window, and the popup's close code is returned.
  unsigned Show(const wchar_t* label, int width, int height, std::function<void(HWND)> step) {
    ModalSteps::After(kSettleMs, [step] {
      const HWND popup = OnlyPopup();
      // A failed ASSERT only leaves the lambda. The popup then stays open until the safety close,
      // and the close code it gets fails the test.
      ASSERT_NE(popup, nullptr);
      step(popup);
    });
    return popup::ShowPopupWindow(kPage, label, width, height);
  }

  std::vector<std::thread> threads_;
};

TEST_F(PopupTest, IsSizedAsAskedAndCentred) {
  RECT work{};
  // The popup is centred in the work area, which is the screen minus the taskbar.
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    int width, height, expectedWidth, expectedHeight;
  } cases[] = {{0, 0, 800, 600}, {900, 537, 900, 537}};
  for (const Case& c : cases) {
    RECT rect{};
    EXPECT_EQ(Show(nullptr, c.width, c.height,
                   [&](HWND popup) {
                     rect = WindowRect(popup);
                     // wParam 7 comes back as ShowPopupWindow's result, which shows this step ran
                     // and closed this popup.
                     PostMessageW(popup, WM_CLOSE, 7, 0);
                   }),
              7u);
    EXPECT_EQ(rect.right - rect.left, c.expectedWidth) << c.width << "x" << c.height;
    EXPECT_EQ(rect.bottom - rect.top, c.expectedHeight) << c.width << "x" << c.height;
    // Example: with a work area from 0 to 1024 and a width of 900, left is (0 + 1024 - 900) / 2 =
    // 62.
    EXPECT_EQ(rect.left, (work.left + work.right - c.expectedWidth) / 2);
    EXPECT_EQ(rect.top, (work.top + work.bottom - c.expectedHeight) / 2);
  }
}

TEST_F(PopupTest, AZeroWidthAloneStaysAtTheSmallestWidth) {
  RECT rect{};
  Show(nullptr, 0, 500, [&](HWND popup) {
    rect = WindowRect(popup);
    PostMessageW(popup, WM_CLOSE, 0, 0);
  });
  // With only the width at zero, no default size applies; the window cannot be narrower than the
  // system's minimum tracking width, while the height of 500 is kept.
  EXPECT_LE(rect.right - rect.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(rect.bottom - rect.top, 500);
}

// A null or empty label shows the default text; pay_lab is the caption label's name in the skin.
TEST_F(PopupTest, CaptionLabelShowsTheCallersTextOrTheDefault) {
  struct Case {
    const wchar_t* label;
    std::wstring shown;
  } cases[] = {{nullptr, L"支付"}, {L"", L"支付"}, {L"绑定手机号", L"绑定手机号"}};
  for (const Case& c : cases) {
    std::wstring shown;
    Show(c.label, 0, 0, [&](HWND popup) {
      // If the label control is missing, shown stays empty and the comparison fails.
      if (ui::Control* label = ControlOf(popup, L"pay_lab")) shown = label->GetText();
      PostMessageW(popup, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(PopupTest, CloseCodesByHowThePopupCloses) {
  struct Case {
    const char* how;
    std::function<void(HWND)> close;
    unsigned code;
  } cases[] = {
      {"close button", [](HWND popup) { Click(popup, ControlOf(popup, L"closebtn")->GetPos()); }, 1},
      {"Escape on the popup", [](HWND popup) { PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0); }, 1},
      {"Escape in the browser's window",
       [](HWND popup) {
         // Escape posted to the browser's own window must still close the popup with 1.
         const HWND host = BrowserOf(popup)->GetHostWindow();
         ASSERT_TRUE(IsWindow(host));
         PostMessageW(host, WM_KEYDOWN, VK_ESCAPE, 0);
       },
       1},
      {"system menu", [](HWND popup) { SendMessageW(popup, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
      {"CloseAllWindow from another thread", [this](HWND) { CloseAllFromAnotherThread(); }, 0},
  };
  for (const Case& c : cases) {
    // The five ways to close match the codes documented for ShowPopupWindow: 1 for the close
    // button and Escape, 0 otherwise.
    EXPECT_EQ(Show(nullptr, 0, 0, c.close), c.code) << c.how;
    EXPECT_TRUE(ThreadWindows(kPopupClass).empty()) << c.how;
  }
}

TEST_F(PopupTest, OneCloseAllClosesNestedPopupsInnerFirst) {
  std::vector<std::pair<std::string, unsigned>> returned;
  const unsigned outer = Show(nullptr, 0, 0, [&](HWND) {
    // A second popup opened from inside the first one's loop.
    ModalSteps::After(kSettleMs, [&] {
      EXPECT_EQ(ThreadWindows(kPopupClass).size(), 2u);
      EXPECT_EQ(popup::PopupCount(), 2u);
      CloseAllFromAnotherThread();
    });
    // Returns only when the inner popup closes. The outer step then ends, and the outer loop
    // handles its own posted close.
    returned.emplace_back("inner", popup::ShowPopupWindow(kPage, L"inner", 0, 0));
  });
  returned.emplace_back("outer", outer);
  const std::vector<std::pair<std::string, unsigned>> expected{{"inner", 0}, {"outer", 0}};
  // The order shows that the inner popup returned before the outer one.
  EXPECT_EQ(returned, expected);
  EXPECT_TRUE(ThreadWindows(kPopupClass).empty());
}

// RunPopup removes the entry when it returns, so a later CloseAllPopups finds only the newer
// popup.
TEST_F(PopupTest, AClosedPopupLeavesTheListSoCloseAllPostsNothingForIt) {
  HWND first = nullptr;
  EXPECT_EQ(Show(nullptr, 0, 0,
                 [&](HWND popup) {
                   first = popup;
                   PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
                 }),
            1u);
  EXPECT_EQ(popup::PopupCount(), 0u);
  EXPECT_EQ(Show(nullptr, 0, 0,
                 [&](HWND popup) {
                   EXPECT_EQ(popup::PopupCount(), 1u);  // only the open one
                   CloseAllFromAnotherThread();
                 }),
            0u);
}

TEST_F(PopupTest, IsTopmostWithoutSystemCaptionAndUsesTheEmbeddedSkin) {
  LONG_PTR exStyle = 0, style = 0;
  Show(nullptr, 0, 0, [&](HWND popup) {
    exStyle = GetWindowLongPtrW(popup, GWL_EXSTYLE);
    style = GetWindowLongPtrW(popup, GWL_STYLE);
    PostMessageW(popup, WM_CLOSE, 0, 0);
  });
  // kStyle includes WS_CAPTION, so this checks that the full caption style is no longer set once
  // the window exists.
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_FALSE((style & WS_CAPTION) == WS_CAPTION);
  // ShowPopupWindow set the skin zip from the library's resources, so one is present afterwards.
  EXPECT_TRUE(ui::HasSkinZip());
}

TEST_F(PopupTest, FocusGoesToTheBrowserOnActivationAndAfterEveryDocument) {
  Show(nullptr, 0, 0, [](HWND popup) {
    ui::WebBrowserControl* browser = BrowserOf(popup);
    ASSERT_NE(browser, nullptr);
    const HWND host = browser->GetHostWindow();
    ASSERT_TRUE(IsWindow(host));
    // The focus is cleared first, so only the popup's own WM_SETFOCUS handling can put it back in
    // the browser.
    SetFocus(nullptr);
    SetFocus(popup);  // the popup activated: its WM_SETFOCUS hands the focus on
    EXPECT_TRUE(FocusIn(host));
    for (int frame = 0; frame < 2; ++frame) {  // the top document and an inner frame
      // Cleared before each injection, so the check sees only what the focus handler does.
      SetFocus(nullptr);
      EXPECT_EQ(InjectDocumentComplete(*browser), S_OK);
      EXPECT_TRUE(FocusIn(host)) << frame;
    }
    PostMessageW(popup, WM_CLOSE, 0, 0);
  });
}

// A page reaches window.external through the client site's IDocHostUIHandler; the object it gets
// there must know no names and refuse every call.
TEST_F(PopupTest, PagesFindNothingOnWindowExternal) {
  Show(nullptr, 0, 0, [](HWND popup) {
    ui::WebBrowserControl* browser = BrowserOf(popup);
    ASSERT_NE(browser, nullptr);
    // The way the page gets it: the browser's client site, its UI handler, GetExternal.
    ui::ComPtr<IOleObject> object = browser->GetControl<IOleObject>();
    ASSERT_TRUE(object);
    ui::ComPtr<IOleClientSite> site;
    ASSERT_EQ(object->GetClientSite(&site), S_OK);
    ui::ComPtr<IDocHostUIHandler> handler;
    ASSERT_EQ(site.As(&handler), S_OK);
    ui::ComPtr<IDispatch> external;
    ASSERT_EQ(handler->GetExternal(&external), S_OK);
    for (const wchar_t* name : {L"g_callCppFunc", L"close", L""}) {
      LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
      DISPID id = 0;
      // Even the empty name must be unknown, and DISPID_UNKNOWN must be written back for each
      // name.
      EXPECT_EQ(external->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
      EXPECT_EQ(id, DISPID_UNKNOWN);
    }
    DISPPARAMS none{};
    // An id the object never handed out must be refused as not found.
    EXPECT_EQ(external->Invoke(1000, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    PostMessageW(popup, WM_CLOSE, 0, 0);
  });
}

// A popup held inside its creation, where it is listed but the list does not
// know its window yet: `during` runs there.
class PopupHeldInCreation : public CDemoWnd {
 public:
  explicit PopupHeldInCreation(std::function<void()> during)
      : CDemoWnd(kPage, nullptr, 0, 0), during_(std::move(during)) {}

 protected:
  // Runs after the base InitWindow but before Create returns to RunPopup, so the list has no
  // window for this popup yet.
  void InitWindow() override {
    CDemoWnd::InitWindow();
    during_();
  }

 private:
  std::function<void()> during_;
};

// CloseAllWindow from another thread, waited for.
void CloseAllOnAnotherThread() {
  // Joined at once, so the close request is recorded in the entry before the creation step goes
  // on.
  std::thread([] { popup::CloseAllPopups(); }).join();
}

// A 3 s safety close, shorter than the fixture's 15 s, so a close that was missed fails quickly
// with 99.
TEST_F(PopupTest, ACloseAllDuringCreationClosesThePopupOnceItsWindowExists) {
  ModalSteps::After(3000, CloseLeftOpenPopups);
  size_t listedAfterTheCloses = 0;
  const unsigned code = popup::RunPopup(std::make_unique<PopupHeldInCreation>([&] {
    CloseAllOnAnotherThread();
    CloseAllOnAnotherThread();  // a second request changes nothing
    // Read while still inside creation, so the entry has no window yet but has the close marked.
    listedAfterTheCloses = popup::PopupCount();
  }));
  // SetPopupWindow posts the recorded close once Create returns, so the popup ends with 0 without
  // any other step.
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(listedAfterTheCloses, 1u);  // it stays listed until its window is gone
  EXPECT_TRUE(ThreadWindows(kPopupClass).empty());
}

// The outer popup already has its window and gets WM_CLOSE at once; the inner one gets it as soon
// as its window is recorded.
TEST_F(PopupTest, ACloseAllDuringANestedPopupsCreationClosesBoth) {
  ModalSteps::After(3000, CloseLeftOpenPopups);
  std::vector<std::pair<std::string, unsigned>> returned;
  const unsigned outer = Show(nullptr, 0, 0, [&](HWND) {
    returned.emplace_back("inner", popup::RunPopup(std::make_unique<PopupHeldInCreation>(CloseAllOnAnotherThread)));
  });
  returned.emplace_back("outer", outer);
  const std::vector<std::pair<std::string, unsigned>> expected{{"inner", 0}, {"outer", 0}};
  EXPECT_EQ(returned, expected);
  EXPECT_TRUE(ThreadWindows(kPopupClass).empty());
}

// Names a skin file that is not in the zip, so building the skin fails inside Create.
class BrokenSkinPopup : public CDemoWnd {
 public:
  BrokenSkinPopup() : CDemoWnd(kPage, nullptr, 0, 0) {}

 protected:
  std::wstring GetSkinFile() const override { return L"not_in_the_zip.xml"; }
};

TEST_F(PopupTest, ASkinThatCannotBeBuiltAnswersZeroAndLeavesNoWindow) {
  // RunPopup skips UseSkinZip, so the zip is set here from the same resource id and type, even
  // when no earlier test has loaded it.
  const auto zip = ui::LoadResourceBytes(ui::GetInstance(), 101, L"ZIP");
  ASSERT_TRUE(zip);
  ui::SetSkinZip(zip->data(), zip->size());
  // The host process goes on: no box, no exit; the half-built window is gone.
  EXPECT_EQ(popup::RunPopup(std::make_unique<BrokenSkinPopup>()), 0u);
  // Create returned null, so RunPopup skipped the modal loop and returned its initial 0.
  EXPECT_TRUE(ThreadWindows(kPopupClass).empty());
}

}  // namespace
