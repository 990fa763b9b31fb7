/*
 * Builds a .lnk file through the shell link COM object. Target, empty arguments, icon and working
 * folder are set, then the link is saved through its IPersistFile.
 */
#include "core/shortcut.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <wrl/client.h>

using Microsoft::WRL::ComPtr;

std::wstring ShortcutWorkingDir(const std::wstring& targetPath) {
  // A backslash wins over a slash: "C:\x/y.exe" gives "C:", and "game.exe" with no separator is
  // returned whole.
  size_t cut = targetPath.rfind(L'\\');
  if (cut == std::wstring::npos) cut = targetPath.rfind(L'/');
  return cut == std::wstring::npos ? targetPath : targetPath.substr(0, cut);
}

bool CreateShortcut(const std::wstring& linkPath, const std::wstring& targetPath, const std::wstring& iconPath) {
  ComPtr<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)))) return false;
  // Only the save decides the result.
  link->SetPath(targetPath.c_str());
  link->SetArguments(L"");
  link->SetIconLocation(iconPath.c_str(), 0);
  link->SetWorkingDirectory(ShortcutWorkingDir(targetPath).c_str());
  ComPtr<IPersistFile> file;
  if (FAILED(link.As(&file))) return false;
  return SUCCEEDED(file->Save(linkPath.c_str(), FALSE));
}
