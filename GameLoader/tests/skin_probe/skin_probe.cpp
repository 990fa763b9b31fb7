// mirn_skin_probe.exe <skin file> <resource id>
//
// Creates one launcher window with that skin file from that skin resource, in
// a fresh process (the first skin zip of a process stays for its life). Exit
// codes: 0 the window was built and initialised, 3 it stayed empty without
// initialisation, 4 it could not be created; a skin file the zip lacks ends
// the process in the window base (the box "加载资源失败！", then 1).
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "core/launcher_globals.h"
#include "ui/skin_resources.h"
#include "windows/launcher_window.h"

namespace {

class ProbeWindow : public LauncherWindow {
 public:
  ProbeWindow(std::wstring skinFile, UINT resourceId) : skinFile_(std::move(skinFile)), resourceId_(resourceId) {}
  bool initialised = false;

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MirnSkinProbe"; }
  std::wstring GetSkinFile() const override { return skinFile_; }
  UINT GetResourceID() const override { return resourceId_; }
  void InitWindow() override { initialised = true; }

 private:
  std::wstring skinFile_;
  UINT resourceId_;
};

}  // namespace

int wmain() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc < 3) return 2;
  CoInitialize(nullptr);
  g_hInstance = GetModuleHandleW(nullptr);
  ui::SetInstance(g_hInstance);
  ProbeWindow window(argv[1], static_cast<UINT>(_wtoi(argv[2])));
  LocalFree(argv);
  if (!window.Create(nullptr, L"probe", WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0)) return 4;
  const int code = window.initialised ? 0 : 3;
  DestroyWindow(window.GetHWND());
  return code;
}
