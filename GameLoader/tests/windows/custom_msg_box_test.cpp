// The launcher's message box and the window base's popup shake, in-process:
// buttons clicked with the mouse messages a user's click gives, steps run from
// inside the box's own loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/launcher_messages.h"
#include "modal_steps.h"
#include "ui/container.h"
#include "ui/control_host.h"
#include "window_test_support.h"
#include "windows/custom_msg_box.h"

namespace {

// A launcher window to own the boxes (any skin of the zip will do).
class OwnerWindow : public LauncherWindow {
 public:
  std::vector<WPARAM> closes;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MirnTestOwner"; }
  std::wstring GetSkinFile() const override { return L"CustomMsgBox.xml"; }
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CLOSE) {
      closes.push_back(wParam);
      return 0;  // recorded, not closed
    }
    return LauncherWindow::HandleMessage(message, wParam, lParam);
  }
};

HWND FindBox(HWND owner) {
  HWND found = nullptr;
  for (HWND w = FindWindowExW(nullptr, nullptr, L"CustomMsgBoxClass", nullptr); w;
       w = FindWindowExW(nullptr, w, L"CustomMsgBoxClass", nullptr)) {
    if (GetWindow(w, GW_OWNER) == owner) found = w;
  }
  return found;
}

void Click(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

void PressOnDisabled(HWND window) { SendMessageW(window, WM_SETCURSOR, WPARAM(window), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)); }

constexpr POINT kOk{220, 224};     // "btnOk": float 172,46 in the part below 162
constexpr POINT kClose{420, 20};  // "btnClose": float 408,8, 24 by 24

class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareUiThread();
    owner_.Create(nullptr, L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 0, 0, 0);
    ASSERT_TRUE(IsWindow(owner_.GetHWND()));
  }
  void TearDown() override {
    ModalSteps::CancelAll();
    DestroyWindow(owner_.GetHWND());
    TakeQuitSeen();
  }
  OwnerWindow owner_;
};

TEST_F(MsgBoxTest, ButtonsGiveTheirCodesAndCloseTheOwner) {
  const struct {
    POINT at;
    int code;
  } cases[] = {{kOk, 1}, {kClose, 8}};
  for (const auto& c : cases) {
    owner_.closes.clear();
    HWND box = nullptr;
    bool ownerDisabled = false;
    std::wstring text;
    ModalSteps::After(150, [&] {
      box = FindBox(owner_.GetHWND());
      ownerDisabled = !IsWindowEnabled(owner_.GetHWND());
      Click(box, c.at.x, c.at.y);
    });
    EXPECT_EQ(ShowCustomMsgBox(owner_.GetHWND(), L"释放文件出错"), c.code);
    EXPECT_TRUE(box);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(owner_.GetHWND()));
    PumpFor(30);
    EXPECT_EQ(owner_.closes, std::vector<WPARAM>{0}) << c.code;
  }
}

TEST_F(MsgBoxTest, TheMessageGoesUnderTheTitle) {
  // Both labels are named "labelTip": the title in the top part, the message
  // in the row below it.
  for (const std::wstring text : {L"释放文件出错", L""}) {
    std::wstring title, message;
    ModalSteps::After(150, [&] {
      const HWND box = FindBox(owner_.GetHWND());
      ui::ControlHost* host = ui::ControlHost::FromWindow(box);
      ASSERT_TRUE(host);
      auto* top = dynamic_cast<ui::Container*>(dynamic_cast<ui::Container*>(host->GetRoot())->GetItemAt(0));
      ASSERT_TRUE(top);
      ui::Control* titleLabel = top->GetItemAt(0);
      EXPECT_EQ(titleLabel->GetName(), L"labelTip");
      title = titleLabel->GetText();
      message = host->FindControl(L"labelTip")->GetText();
      PostMessageW(box, WM_CLOSE, 0, 0);
    });
    ShowCustomMsgBox(owner_.GetHWND(), text);
    EXPECT_EQ(title, L"提示") << text;
    EXPECT_EQ(message, text);
  }
}

TEST_F(MsgBoxTest, AQuitWhileOpenEndsTheBoxAndReachesTheOuterLoop) {
  HWND box = nullptr;
  ModalSteps::After(150, [&] {
    box = FindBox(owner_.GetHWND());
    PostQuitMessage(5);
  });
  EXPECT_EQ(ShowCustomMsgBox(owner_.GetHWND(), L""), 0);
  EXPECT_TRUE(box);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_TRUE(IsWindowEnabled(owner_.GetHWND()));
  MSG quit{};
  ASSERT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 5u);
  EXPECT_TRUE(owner_.closes.empty());
}

// Positions of `box` sampled every 10 ms from inside its loop, as offsets from
// where it stood first; repeated positions are dropped.
// Records every place the box takes as its own window procedure sees it move,
// so no sampling timer can fall behind on a slow or emulated machine.
class ShakeRecorder {
 public:
  ShakeRecorder() = default;
  ShakeRecorder(const ShakeRecorder&) = delete;
  ShakeRecorder& operator=(const ShakeRecorder&) = delete;
  ~ShakeRecorder() {
    auto& all = Watching();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (all.empty() && hook_ != nullptr) {
      UnhookWindowsHookEx(hook_);
      hook_ = nullptr;
    }
  }
  void Watch(HWND box) {
    box_ = box;
    Record();  // the starting place
    Watching().push_back(this);
    if (hook_ == nullptr) hook_ = SetWindowsHookExW(WH_CALLWNDPROCRET, &OnMessage, nullptr, GetCurrentThreadId());
  }
  std::vector<int> Dx() const {
    std::vector<int> out;
    for (const POINT& p : offsets_) out.push_back(p.x);
    return out;
  }

 private:
  static std::vector<ShakeRecorder*>& Watching() {
    static std::vector<ShakeRecorder*> all;
    return all;
  }
  static LRESULT CALLBACK OnMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
      const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
      if (message->message == WM_WINDOWPOSCHANGED) {
        for (ShakeRecorder* recorder : Watching()) {
          if (recorder->box_ == message->hwnd) recorder->Record();
        }
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  void Record() {
    RECT r{};
    if (!IsWindow(box_) || !GetWindowRect(box_, &r)) return;
    if (!origin_) origin_ = POINT{r.left, r.top};
    const POINT offset{r.left - origin_->x, r.top - origin_->y};
    if (offsets_.empty() || offsets_.back().x != offset.x || offsets_.back().y != offset.y) offsets_.push_back(offset);
  }

  static inline HHOOK hook_ = nullptr;
  HWND box_ = nullptr;
  std::optional<POINT> origin_;
  std::vector<POINT> offsets_;
};

TEST_F(MsgBoxTest, AClickOnTheDisabledOwnerShakesTheBoxEightTimesBackInPlace) {
  ShakeRecorder shake;
  ModalSteps::After(100, [&] {
    const HWND box = FindBox(owner_.GetHWND());
    shake.Watch(box);
    ModalSteps::After(30, [&] { PressOnDisabled(owner_.GetHWND()); });
    ModalSteps::After(1100, [box] { PostMessageW(box, WM_CLOSE, 0, 0); });
  });
  ShowCustomMsgBox(owner_.GetHWND(), L"网络异常");
  EXPECT_EQ(shake.Dx(), (std::vector<int>{0, -1, 0, -1, 0, -1, 0, -1, 0}));
}

TEST_F(MsgBoxTest, ASecondClickRestartsTheShakeFromTheStartingPlace) {
  ShakeRecorder shake;
  ModalSteps::After(100, [&] {
    const HWND box = FindBox(owner_.GetHWND());
    shake.Watch(box);
    ModalSteps::After(30, [&] { PressOnDisabled(owner_.GetHWND()); });
    // After the first move (odd count): the box is one pixel off.
    ModalSteps::After(150, [&] { PressOnDisabled(owner_.GetHWND()); });
    ModalSteps::After(1300, [box] { PostMessageW(box, WM_CLOSE, 0, 0); });
  });
  ShowCustomMsgBox(owner_.GetHWND(), L"");
  const std::vector<int> dx = shake.Dx();
  ASSERT_GE(dx.size(), 9u);
  EXPECT_EQ(dx.back(), 0);
  // The restart runs eight full moves from the starting place.
  EXPECT_EQ(std::vector<int>(dx.end() - 9, dx.end()), (std::vector<int>{0, -1, 0, -1, 0, -1, 0, -1, 0}));
}

TEST_F(MsgBoxTest, WithTwoBoxesTheInnermostShakes) {
  ShakeRecorder inner, outer;
  HWND first = nullptr;
  ModalSteps::After(100, [&] {
    first = FindBox(owner_.GetHWND());
    ModalSteps::After(50, [&] {
      const HWND second = FindBox(first);
      inner.Watch(second);
      outer.Watch(first);
      ModalSteps::After(30, [&] { PressOnDisabled(owner_.GetHWND()); });
      ModalSteps::After(800, [&] { PressOnDisabled(first); });
      ModalSteps::After(1700, [second] { PostMessageW(second, WM_CLOSE, 0, 0); });
    });
    ShowCustomMsgBox(first, L"inner");
    PostMessageW(first, WM_CLOSE, 0, 0);
  });
  ShowCustomMsgBox(owner_.GetHWND(), L"outer");
  EXPECT_EQ(inner.Dx().size(), 17u);  // two full shakes
  EXPECT_EQ(outer.Dx(), std::vector<int>{0});
}

TEST_F(MsgBoxTest, AClickOnAWindowWithoutAPopupOfItsOwnShakesNothing) {
  // The box belongs to another window; pressing on the owner of none leaves it still.
  OwnerWindow other;
  other.Create(nullptr, L"other", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
  ShakeRecorder shake;
  ModalSteps::After(100, [&] {
    const HWND box = FindBox(other.GetHWND());
    shake.Watch(box);
    ModalSteps::After(30, [&] { PressOnDisabled(owner_.GetHWND()); });
    ModalSteps::After(900, [box] { PostMessageW(box, WM_CLOSE, 0, 0); });
  });
  ShowCustomMsgBox(other.GetHWND(), L"");
  EXPECT_EQ(shake.Dx(), std::vector<int>{0});
  DestroyWindow(other.GetHWND());
}

}  // namespace
