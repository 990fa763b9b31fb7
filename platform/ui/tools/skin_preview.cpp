// skin_preview <skin.zip> <skin file>: shows a skin as a window, for checking
// a skin before it goes into a binary's resources. Esc or "closebtn" closes it.
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include "base/unique_any.h"
#include "ui/skin_resources.h"
#include "ui/skin_window.h"

namespace {

// Supplies SkinWindow with a window class name and the skin file named on the command line.
class PreviewWindow : public ui::SkinWindow {
 public:
  explicit PreviewWindow(std::wstring file) : file_(std::move(file)) {}

 protected:
  const wchar_t* GetWindowClassName() const override { return L"QonetSkinPreview"; }
  std::wstring GetSkinFile() const override { return file_; }

 private:
  std::wstring file_;
};

// Reports the error in a message box and returns the process exit code 1.
int Fail(const wchar_t* text) {
  MessageBoxW(nullptr, text, L"skin_preview", MB_ICONERROR);
  return 1;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  // The argument array is released by the holder; args[0] is the program itself, so exactly two
  // arguments are needed.
  base::unique_hlocal_ptr<LPWSTR> argList(CommandLineToArgvW(GetCommandLineW(), &count));
  if (!argList || count != 3) return Fail(L"usage: skin_preview <skin.zip> <skin file>");
  LPWSTR* const args = argList.get();
  std::ifstream in(args[1], std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  const std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!ui::SetSkinZip(zip.data(), zip.size())) return Fail(L"not a zip archive");
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  PreviewWindow window(args[2]);
  // PreviewWindow holds its own copy of args[2], so the array can be freed here.
  argList.reset();
  int result = 0;
  if (window.Create(nullptr, L"skin_preview", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0)) {
    window.CenterWindow();
    // Returns once the window is gone.
    window.ShowModal();
  } else {
    result = Fail(L"the skin cannot be built");
  }
  CoUninitialize();
  return result;
}
