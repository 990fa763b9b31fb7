// launch_floor <game exe> [switches ...]
//
// The least any launcher does to start a game on this system: COM for the
// shell, one hidden window, ShellExecuteExW of the game with its switches. The
// launch chain benchmark measures it as it measures the launcher, so what the
// launcher adds is compared with a floor of the same kind of work.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <string>

namespace {

// The command line after its first `skip` words, as the shell gave it.
const wchar_t* AfterWords(const wchar_t* text, int skip) {
  for (int word = 0; word < skip; ++word) {
    while (*text == L' ' || *text == L'\t') ++text;
    bool quoted = false;
    for (; *text && (quoted || (*text != L' ' && *text != L'\t')); ++text) {
      if (*text == L'"') quoted = !quoted;
    }
  }
  while (*text == L' ' || *text == L'\t') ++text;
  return text;
}

// The second word of the command line, without its quotation marks.
std::wstring GameArgument(const wchar_t* commandLine) {
  const wchar_t* start = AfterWords(commandLine, 1);
  const wchar_t* end = AfterWords(commandLine, 2);
  std::wstring word;
  for (const wchar_t* c = start; c < end; ++c) {
    if (*c != L'"') word += *c;
  }
  while (!word.empty() && (word.back() == L' ' || word.back() == L'\t')) word.pop_back();
  return word;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  const wchar_t* commandLine = GetCommandLineW();
  const std::wstring game = GameArgument(commandLine);
  if (game.empty()) return 2;
  if (FAILED(CoInitialize(nullptr))) return 1;

  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"LaunchFloor";
  RegisterClassW(&windowClass);
  const HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"LaunchFloor", WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                      100, nullptr, nullptr, instance, nullptr);

  SHELLEXECUTEINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.lpVerb = L"open";
  info.lpFile = game.c_str();
  info.lpParameters = AfterWords(commandLine, 2);
  info.nShow = SW_SHOWNORMAL;
  const bool started = ShellExecuteExW(&info);
  if (started && info.hProcess) CloseHandle(info.hProcess);

  if (window) DestroyWindow(window);
  CoUninitialize();
  return started ? 0 : 1;
}
