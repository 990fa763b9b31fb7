#include "popup_window.h"

#include "popup_list.h"
#include "ui/skin_resources.h"

namespace popup {
namespace {

constexpr UINT kSkinZipId = 101;
constexpr wchar_t kSkinZipType[] = L"ZIP";
constexpr wchar_t kTitle[] = L"游戏弹窗";
constexpr DWORD kStyle = 0x10CF0000;    // WS_VISIBLE | WS_OVERLAPPEDWINDOW
constexpr DWORD kExStyle = 0x00060008;  // WS_EX_TOPMOST | WS_EX_STATICEDGE | WS_EX_APPWINDOW

// The skin zip in this library's resources; the toolkit keeps the first one
// it is given, so later calls change nothing.
void UseSkinZip() {
  if (ui::HasSkinZip()) return;
  if (auto bytes = ui::LoadResourceBytes(ui::GetInstance(), kSkinZipId, kSkinZipType)) {
    ui::SetSkinZip(bytes->data(), bytes->size());
  }
}

}  // namespace

unsigned ShowPopupWindow(const wchar_t* url, const wchar_t* labelText, int width, int height) {
  UseSkinZip();
  return RunPopup(std::make_unique<CDemoWnd>(url, labelText, width, height));
}

unsigned RunPopup(std::unique_ptr<CDemoWnd> popup) {
  AddPopup(popup.get());
  unsigned code = 0;
  // A skin that cannot be built fails the creation: the window is already gone.
  if (HWND window = popup->Create(nullptr, kTitle, kStyle, kExStyle)) {
    SetPopupWindow(popup.get(), window);  // posts a close asked during creation
    popup->CenterWindow();
    code = popup->ShowModal();
    // A WM_QUIT ended the loop while the window lives: it goes with its object.
    if (IsWindow(window)) DestroyWindow(window);
  }
  RemovePopup(popup.get());
  return code;
}

}  // namespace popup
