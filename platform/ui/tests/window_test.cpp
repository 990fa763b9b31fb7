// The window procedure of the window base: a handler that throws does not
// unwind through the system's dispatch; its message gets the default handling
// and the window goes on.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "ui/window.h"

namespace {

class ThrowingWindow : public ui::Window {
 public:
  UINT throwOn = WM_NULL;
  int handled = 0;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"QonetUiThrowingWindow"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == throwOn && throwOn != WM_NULL) throw std::runtime_error("handler failed");
    ++handled;
    return ui::Window::HandleMessage(message, wParam, lParam);
  }
};

TEST(WindowProcedure, AHandlerThatThrowsLeavesItsMessageTheDefaultHandling) {
  ThrowingWindow window;
  ASSERT_NE(window.Create(nullptr, L"title", WS_OVERLAPPED, 0, 0, 0, 10, 10), nullptr);
  wchar_t text[16] = {};
  const struct {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT expected;  // what the system's default handling answers
  } cases[] = {
      {WM_GETTEXTLENGTH, 0, 0, 5},
      {WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text), 5},
      {WM_USER + 7, 1, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    window.throwOn = c.message;
    EXPECT_EQ(SendMessageW(window, c.message, c.wParam, c.lParam), c.expected);
  }
  EXPECT_STREQ(text, L"title");
  // The window still handles what does not throw, and goes as usual.
  window.throwOn = WM_NULL;
  const int before = window.handled;
  EXPECT_EQ(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0), 5);
  EXPECT_EQ(window.handled, before + 1);
  EXPECT_TRUE(DestroyWindow(window));
  EXPECT_FALSE(window.IsWindowAlive());
}

}  // namespace
