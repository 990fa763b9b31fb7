// The window base as the launcher's windows use it: skin from the resource zip,
// hooks, notifications, message filters and modal loops.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>

#include "modal_steps.h"
#include "test_windows.h"
#include "ui/message_loop.h"
#include "ui/progress.h"

namespace {

// Milliseconds the scheduled steps wait before they act on the loop under test.
constexpr UINT kSettleMs = 20;

class SkinWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // After 15 seconds every test window on the thread is sent WM_CLOSE with code 99, so a loop a
    // test failed to end still returns, and 99 shows up in the failure.
    ModalSteps::After(15000, [] {
      for (HWND window : ThreadWindows(L"QonetUiTestWindow")) PostMessageW(window, WM_CLOSE, 99, 0);
    });
  }
  void TearDown() override {
    // Pending steps are cancelled before leftover windows are destroyed, so no step fires into a
    // finished test.
    ModalSteps::CancelAll();
    for (HWND window : ThreadWindows(L"QonetUiTestWindow")) DestroyWindow(window);
    CoUninitialize();
  }
};

TEST_F(SkinWindowTest, BuildsItsSkinFromTheResourceZipAndCallsInitWindowOnce) {
  TestWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  EXPECT_EQ(window.initCalls, 1);
  EXPECT_EQ(window.buildFailures, 0);
  RECT rect{};
  GetWindowRect(window, &rect);
  EXPECT_EQ(rect.right - rect.left, 420);  // the skin's size
  EXPECT_EQ(rect.bottom - rect.top, 300);
  // WS_CAPTION is two style bits, so the check is that they are no longer both set.
  EXPECT_NE((GetWindowLongPtrW(window, GWL_STYLE) & WS_CAPTION), WS_CAPTION);
  ASSERT_NE(window.FindControl(L"custom"), nullptr);  // from the CreateControl hook
  EXPECT_EQ(window.FindControl(L"title")->GetText(), L"message");
  auto* progress = dynamic_cast<ui::Progress*>(window.FindControl(L"progress"));
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->GetMaxValue(), 50);
  const RECT placed = progress->GetPos();
  // The skin places the progress bar at left 10, top 250, right 210 in client coordinates.
  EXPECT_EQ(placed.left, 10);
  EXPECT_EQ(placed.top, 250);
  EXPECT_EQ(placed.right, 210);
  UpdateWindow(window);  // paints backgrounds, images and text without trouble
  DestroyWindow(window);
}

TEST_F(SkinWindowTest, WithoutItsZipResourceTheWindowStaysEmptyAndUninitialised) {
  // Resource 999 does not exist, so OnCreate returns 0 before building: creation succeeds, but
  // there is no root and no InitWindow call.
  TestWindow window(L"window.xml", 999);
  ASSERT_NE(window.CreateWith(), nullptr);
  EXPECT_EQ(window.initCalls, 0);
  EXPECT_EQ(window.Host().GetRoot(), nullptr);
  DestroyWindow(window);
}

TEST_F(SkinWindowTest, ASkinThatCannotBeBuiltFailsTheCreationAndLeavesNoWindow) {
  // One skin file is missing from the zip and one is not XML; both paths end in OnSkinBuildFailed
  // and a failed creation.
  for (const wchar_t* skin : {L"not_in_the_zip.xml", L"not_xml.xml"}) {
    TestWindow window(skin);
    bool finalCalled = false;
    window.onFinal = [&] { finalCalled = true; };
    EXPECT_EQ(window.CreateWith(), nullptr) << skin;
    EXPECT_EQ(window.buildFailures, 1) << skin;
    EXPECT_EQ(window.initCalls, 0) << skin;
    EXPECT_TRUE(ThreadWindows(L"QonetUiTestWindow").empty()) << skin;
    EXPECT_FALSE(finalCalled) << skin;  // the object stays the caller's
  }
}

// Codes: a closebtn click and Escape give 1; WM_CLOSE passes its wParam as the code; the system
// menu gives 0; destroying without a close also gives 0.
TEST_F(SkinWindowTest, ModalLoopAnswersTheCodeOfTheCloseTheWindowHandled) {
  struct Case {
    const char* how;
    std::function<void(TestWindow&)> close;
    UINT code;
  } cases[] = {
      {"closebtn click", [](TestWindow& w) {
         const LPARAM at = CenterOf(ControlRect(w, L"closebtn"));
         PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, at);
         PostMessageW(w, WM_LBUTTONUP, 0, at);
       }, 1},
      {"Escape", [](TestWindow& w) { PostMessageW(w, WM_KEYDOWN, VK_ESCAPE, 0); }, 1},
      {"Escape in a child window",
       [](TestWindow& w) {
         // The Escape key goes to a child window, and the parent's filter still sees it and closes
         // with 1.
         HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 100, 50, 20, w, nullptr,
                                      nullptr, nullptr);
         PostMessageW(child, WM_KEYDOWN, VK_ESCAPE, 0);
       }, 1},
      {"posted close", [](TestWindow& w) { PostMessageW(w, WM_CLOSE, 9, 0); }, 9},
      {"sent close", [](TestWindow& w) { SendMessageW(w, WM_CLOSE, 5, 0); }, 5},
      {"system menu", [](TestWindow& w) { SendMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }, 0},
      {"destroyed without a close", [](TestWindow& w) { DestroyWindow(w); }, 0},
  };
  for (const Case& c : cases) {
    TestWindow window(L"window.xml");
    ASSERT_NE(window.CreateWith(), nullptr);
    ModalSteps::After(kSettleMs, [&] { c.close(window); });
    EXPECT_EQ(window.ShowModal(), c.code) << c.how;
    EXPECT_FALSE(IsWindow(window)) << c.how;
  }
}

// Only the first pair is a click. The second press is released below the button, and the third
// pair is on the label "title", which is not a button.
TEST_F(SkinWindowTest, AClickIsAPressAndAReleaseInsideTheButton) {
  TestWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  const RECT ok = ControlRect(window, L"okbtn");
  const LPARAM inside = CenterOf(ok);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  SendMessageW(window, WM_LBUTTONUP, 0, inside);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, inside);
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(ok.left + 1, ok.bottom + 30));  // released outside
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, CenterOf(ControlRect(window, L"title")));  // not a button
  SendMessageW(window, WM_LBUTTONUP, 0, CenterOf(ControlRect(window, L"title")));
  EXPECT_EQ(window.notifications, (std::vector<std::wstring>{L"click:okbtn"}));
  EXPECT_TRUE(IsWindow(window));  // only "closebtn" closes
  DestroyWindow(window);
}

TEST_F(SkinWindowTest, PrivateMessagesReachHandleCustomMessage) {
  TestWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  // The test window's custom handler takes WM_APP+1, answers 42 and records its wParam; WM_APP+2
  // is left unhandled, and the default procedure answers 0.
  EXPECT_EQ(SendMessageW(window, WM_APP + 1, 7, 0), 42);
  EXPECT_EQ(SendMessageW(window, WM_APP + 2, 8, 0), 0);  // not handled: on to the default
  EXPECT_EQ(window.customMessages, (std::vector<WPARAM>{7}));
  DestroyWindow(window);
}

TEST_F(SkinWindowTest, FrameComesFromTheSkin) {
  TestWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  SetWindowPos(window, nullptr, 100, 100, 420, 300, SWP_NOZORDER);
  // Offsets are client coordinates turned into screen coordinates, because the window sits at
  // 100,100.
  auto hit = [&](int x, int y) { return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(100 + x, 100 + y)); };
  const RECT ok = ControlRect(window, L"okbtn");
  EXPECT_EQ(hit(100, 20), HTCAPTION);  // the caption row, over a label
  EXPECT_EQ(hit((ok.left + ok.right) / 2, 20), HTCLIENT);  // over a button in the caption row
  EXPECT_EQ(hit(100, 100), HTCLIENT);
  EXPECT_EQ(hit(1, 100), HTLEFT);
  EXPECT_EQ(hit(418, 298), HTBOTTOMRIGHT);
  MINMAXINFO info{};
  SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  // The limits come from the skin's mininfo of 300,200 and maxinfo of 600,500.
  EXPECT_EQ(info.ptMinTrackSize.x, 300);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  EXPECT_EQ(info.ptMaxTrackSize.x, 600);
  EXPECT_EQ(info.ptMaxTrackSize.y, 500);
  DestroyWindow(window);
}

TEST_F(SkinWindowTest, NestedModalLoopsReturnInnerFirstEachWithItsOwnCode) {
  TestWindow outer(L"window.xml");
  ASSERT_NE(outer.CreateWith(), nullptr);
  std::vector<std::pair<std::string, UINT>> returned;
  // The inner modal loop runs inside a step of the outer loop, so it must return first.
  ModalSteps::After(kSettleMs, [&] {
    TestWindow inner(L"window.xml");
    ASSERT_NE(inner.CreateWith(), nullptr);
    ModalSteps::After(kSettleMs, [&] {
      // The outer close is taken out of the queue by the inner loop; its code still counts.
      PostMessageW(outer, WM_CLOSE, 3, 0);
      PostMessageW(inner, WM_CLOSE, 4, 0);
    });
    returned.emplace_back("inner", inner.ShowModal());
  });
  returned.emplace_back("outer", outer.ShowModal());
  EXPECT_EQ(returned, (std::vector<std::pair<std::string, UINT>>{{"inner", 4}, {"outer", 3}}));
}

// A quit inside the box's loop ends that loop with 0. The box is left alive, the owner is
// re-enabled, and the quit is posted again with code 17 for the outer loop.
TEST_F(SkinWindowTest, QuitEndsTheModalLoopAndReachesTheOuterLoop) {
  TestWindow owner(L"window.xml");
  ASSERT_NE(owner.CreateWith(), nullptr);
  TestWindow box(L"window.xml");
  ASSERT_NE(box.CreateWith(owner), nullptr);
  ModalSteps::After(kSettleMs, [&] {
    EXPECT_FALSE(IsWindowEnabled(owner));  // disabled while its box is open
    PostQuitMessage(17);
  });
  EXPECT_EQ(box.ShowModal(), 0u);
  EXPECT_TRUE(IsWindow(box));  // the caller decides what becomes of it
  EXPECT_TRUE(IsWindowEnabled(owner));
  MSG message{};
  ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(message.wParam, 17u);
  DestroyWindow(box);
  DestroyWindow(owner);
}

// The object is deleted inside its own loop, yet ShowModal still returns the close code 6.
TEST_F(SkinWindowTest, AWindowThatDeletesItselfOnItsLastMessageEndsItsLoopSafely) {
  auto* window = new TestWindow(L"window.xml");
  bool deleted = false;
  window->onFinal = [window, &deleted] {
    deleted = true;
    delete window;
  };
  ASSERT_NE(window->CreateWith(), nullptr);
  ModalSteps::After(kSettleMs, [hwnd = window->GetHWND()] { PostMessageW(hwnd, WM_CLOSE, 6, 0); });
  EXPECT_EQ(window->ShowModal(), 6u);
  EXPECT_TRUE(deleted);
}

TEST_F(SkinWindowTest, AWindowGoneInsideANestedLoopIsFinalOnlyOnceItsHandlerReturned) {
  auto* window = new TestWindow(L"window.xml");
  std::vector<std::string> events;
  window->onFinal = [window, &events] {
    events.push_back("final");
    delete window;
  };
  ASSERT_NE(window->CreateWith(), nullptr);
  const HWND hwnd = window->GetHWND();
  // The click handler shows a box over the window, and the window is closed
  // while the box's loop runs.
  window->onNotify = [window, hwnd, &events] {
    TestWindow box(L"window.xml");
    box.CreateWith(hwnd);
    ModalSteps::After(kSettleMs, [hwnd] { PostMessageW(hwnd, WM_CLOSE, 0, 0); });
    box.ShowModal();
    events.push_back(window->IsWindowAlive() ? "back, window alive" : "back, window gone");
  };
  const LPARAM at = CenterOf(ControlRect(*window, L"okbtn"));
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  // The window is gone when the nested loop returns, but its final message comes only after the
  // click handler has returned.
  EXPECT_EQ(events, (std::vector<std::string>{"back, window gone", "final"}));
  EXPECT_FALSE(IsWindow(hwnd));
}

// Escape goes through the window's filter and closes it; the final hook then posts quit 5, which
// RunMessageLoop returns.
TEST_F(SkinWindowTest, MainLoopRunsTheFiltersUntilQuit) {
  TestWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  window.onFinal = [] { PostQuitMessage(5); };
  ModalSteps::After(kSettleMs, [&] { PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0); });
  EXPECT_EQ(ui::RunMessageLoop(), 5);
  EXPECT_FALSE(IsWindow(window));
}

// A filter sees messages for its window and every descendant; the unrelated popup window gets none
// of them. Once the recorder is removed, nothing consumes WM_APP+5, because the window's own
// filter takes only Escape.
TEST_F(SkinWindowTest, AFilterAddedByTheWindowSeesMessagesOfItsChildWindows) {
  struct Recorder : ui::MessageFilter {
    bool FilterMessage(const MSG& message) override {
      if (message.message != WM_APP + 5) return false;
      seen.push_back(message.hwnd);
      return true;
    }
    std::vector<HWND> seen;
  } recorder;
  TestWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  window.Host().AddMessageFilter(&recorder);
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 10, 10, window, nullptr, nullptr, nullptr);
  HWND grandchild = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, child, nullptr, nullptr, nullptr);
  HWND stranger = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  for (HWND target : {static_cast<HWND>(window), child, grandchild, stranger}) {
    EXPECT_EQ(ui::PreTranslateMessage(MSG{target, WM_APP + 5, 0, 0, 0, {}}), target != stranger);
  }
  EXPECT_EQ(recorder.seen, (std::vector<HWND>{window, child, grandchild}));
  window.Host().RemoveMessageFilter(&recorder);
  EXPECT_FALSE(ui::PreTranslateMessage(MSG{child, WM_APP + 5, 0, 0, 0, {}}));
  DestroyWindow(stranger);
  DestroyWindow(window);
}

}  // namespace

namespace {

// When the object leaves scope, its window and the browser's host window go with it. The post then
// reaches no window, and the loop drains whatever is left.
TEST_F(SkinWindowTest, AWindowWhoseObjectGoesFirstIsDestroyedWithIt) {
  HWND window = nullptr;
  HWND browserHost = nullptr;
  {
    TestWindow object(L"browser.xml");
    window = object.CreateWith();
    ASSERT_NE(window, nullptr);
    auto* browser = dynamic_cast<ui::WebBrowserControl*>(object.FindControl(L"browser"));
    ASSERT_NE(browser, nullptr);
    browserHost = browser->GetHostWindow();
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_FALSE(IsWindow(browserHost));
  PostMessageW(window, WM_CLOSE, 0, 0);  // nothing left to reach
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

namespace {

TEST_F(SkinWindowTest, AClickListenerMayDestroyTheWindowAndItsObject) {
  auto* window = new TestWindow(L"window.xml");
  bool deleted = false;
  window->onFinal = [window, &deleted] {
    deleted = true;
    delete window;
  };
  ASSERT_NE(window->CreateWith(), nullptr);
  const HWND hwnd = window->GetHWND();
  // The listener destroys the window inside the WM_LBUTTONUP dispatch, and the final hook deletes
  // the object during that destruction.
  window->onNotify = [hwnd] { DestroyWindow(hwnd); };
  const LPARAM at = CenterOf(ControlRect(*window, L"okbtn"));
  SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(hwnd, WM_LBUTTONUP, 0, at);
  EXPECT_TRUE(deleted);
  EXPECT_FALSE(IsWindow(hwnd));
}

// A handler the dispatch calls before the window's own (here the key handler,
// as Enter presses a button) clicks, and the click's listener destroys the
// window: the rest of that message's dispatch is skipped, the window's custom
// handling included.
TEST_F(SkinWindowTest, AClickThatDestroysTheWindowEndsTheDispatchOfItsMessage) {
  class EnterClicksWindow : public TestWindow {
   public:
    using TestWindow::TestWindow;
    std::vector<UINT> customWhileGone;  // messages the window's own handling got after its end

   protected:
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
      if (message == WM_KEYDOWN && wParam == VK_RETURN) Host().SendNotify(FindControl(L"okbtn"), L"click");
      return TestWindow::OnKeyDown(message, wParam, lParam, handled);  // passes the key on
    }
    LRESULT HandleCustomMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled) override {
      // Any call recorded here would mean the dispatch went on after the window ended; the test
      // expects none.
      if (!IsWindowAlive()) customWhileGone.push_back(message);
      return TestWindow::HandleCustomMessage(message, wParam, lParam, handled);
    }
  };
  EnterClicksWindow window(L"window.xml");
  ASSERT_NE(window.CreateWith(), nullptr);
  const HWND hwnd = window.GetHWND();
  window.onNotify = [hwnd] { DestroyWindow(hwnd); };
  SendMessageW(hwnd, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(window.notifications, (std::vector<std::wstring>{L"click:okbtn"}));
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(window.customWhileGone, std::vector<UINT>{});
}

}  // namespace

namespace {

TEST_F(SkinWindowTest, CentresOverItsOwnerOrInTheWorkArea) {
  TestWindow owner(L"window.xml");
  ASSERT_NE(owner.CreateWith(), nullptr);
  SetWindowPos(owner, nullptr, 100, 80, 600, 500, SWP_NOZORDER);
  TestWindow box(L"window.xml");  // 420 by 300
  ASSERT_NE(box.CreateWith(owner), nullptr);
  // Box 420 by 300 over an owner 600 by 500 at 100,80: left is 100 + 90 = 190 and top is 80 + 100
  // = 180.
  box.CenterWindow();
  RECT rect{};
  GetWindowRect(box, &rect);
  EXPECT_EQ(rect.left, 100 + (600 - 420) / 2);
  EXPECT_EQ(rect.top, 80 + (500 - 300) / 2);

  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // A window without an owner is centred in the work area instead.
  owner.CenterWindow();
  GetWindowRect(owner, &rect);
  EXPECT_EQ(rect.left, (work.left + work.right - 600) / 2);
  EXPECT_EQ(rect.top, (work.top + work.bottom - 500) / 2);
  DestroyWindow(box);
  DestroyWindow(owner);
}

}  // namespace
