/*
 * Pure helpers for the download page: the progress bar's next step, the cycling status text, the
 * background per game, and the paths and values of the uninstall registration. RegisterDirFor
 * gives the folder that both RegisteredLauncherPath and UninstallValues build on.
 */
#include "install/download_page.h"

namespace {
constexpr wchar_t kDownloadingText[] = L"正在下载游戏文件，请耐心等待";
constexpr wchar_t kDisplayVersion[] = L"3.9.1.2";
}  // namespace

ProgressStep DownloadProgressStep(int current, int requested, int minimum, int maximum) {
  // Example: current 40, requested 55 and a range of 0 to 100 give setValue true; showUnpacking
  // depends only on current being 100, whatever is requested.
  return {requested != current && requested >= minimum && requested <= maximum, current == 100};
}

std::wstring DownloadDotsText(int& counter) {
  // Counter 0 gives one dot and becomes 1, counter 1 gives two dots and becomes 2, counter 2 gives
  // three dots and becomes 0.
  const int dots = counter % 3 + 1;
  counter = dots % 3;
  return kDownloadingText + std::wstring(dots, L'.');
}

std::wstring DownloadBackgroundFor(const std::wstring& gameCode) {
  static const wchar_t* const kTable[][2] = {
      {L"pov", L"pov_download_bk.jpg"},
      {L"derk", L"derk_download_bk.jpg"},
      {L"lusp", L"lusp_download_bk.jpg"},
  };
  for (const auto& row : kTable) {
    // The match is exact and case-sensitive; any code not in the table, the empty one included,
    // gives an empty name.
    if (gameCode == row[0]) return row[1];
  }
  return {};
}

std::wstring RegisterDirFor(const std::wstring& instGamePath, const std::wstring& programFilesX86Dir,
                            const std::wstring& gameCode) {
  return (instGamePath.empty() ? programFilesX86Dir : instGamePath) + L"\\" + gameCode;
}

std::wstring RegisteredLauncherPath(const std::wstring& registerDir, const std::wstring& gameCode) {
  return registerDir + L"\\" + gameCode + L"_main.exe";
}

std::vector<std::pair<std::wstring, std::wstring>> UninstallValues(const std::wstring& registerDir,
                                                                   const std::wstring& gameCode,
                                                                   const std::wstring& gameTitle) {
  std::wstring capitalised = gameCode;
  // Only an ASCII lower-case first letter is raised: pov gives PovGameLauncherUninst.exe, while a
  // code starting with a digit stays as it is.
  if (!capitalised.empty() && capitalised[0] >= L'a' && capitalised[0] <= L'z') capitalised[0] -= L'a' - L'A';
  return {
      {L"DisplayVersion", kDisplayVersion},
      {L"DisplayIcon", RegisteredLauncherPath(registerDir, gameCode)},
      {L"DisplayName", gameTitle},
      {L"Publisher", L""},
      {L"UninstallString", registerDir + L"\\" + capitalised + L"GameLauncherUninst.exe"},
  };
}
