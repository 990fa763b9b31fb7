// What the download page shows for the messages that drive it, and the
// values of the game's uninstall registration. No system calls here.
#pragma once
#include <string>
#include <utility>
#include <vector>

constexpr wchar_t kUnpackingText[] = L"正在释放文件";
constexpr wchar_t kStartingGameText[] = L"正在启动游戏";
constexpr wchar_t kUnpackFailedText[] = L"释放文件出错";
constexpr wchar_t kDownloadFailedText[] = L"网络异常";

// One progress message: the bar takes a new value that differs from its
// current one and lies within its range; the status turns to "unpacking"
// on the first message after the bar stood at 100 (the dots timer stops).
struct ProgressStep {
  bool setValue;
  bool showUnpacking;
};
ProgressStep DownloadProgressStep(int current, int requested, int minimum, int maximum);

// The status text of the next dots tick: one, two, three dots, again and
// again; `counter` (0, 1, 2) moves on.
std::wstring DownloadDotsText(int& counter);

// The download page's background image for a game code ("pov", "derk",
// "lusp"); empty when the skin's own background stays (as for "mirn").
std::wstring DownloadBackgroundFor(const std::wstring& gameCode);

// `instGamePath` when given, else the 32-bit Program Files folder; then "\"
// and the game code.
std::wstring RegisterDirFor(const std::wstring& instGamePath, const std::wstring& programFilesX86Dir,
                            const std::wstring& gameCode);

// The values written under the game's Uninstall key, in writing order.
std::vector<std::pair<std::wstring, std::wstring>> UninstallValues(const std::wstring& registerDir,
                                                                   const std::wstring& gameCode,
                                                                   const std::wstring& gameTitle);

// The launcher in the registration folder: "<registerDir>\<gameCode>_main.exe".
std::wstring RegisteredLauncherPath(const std::wstring& registerDir, const std::wstring& gameCode);
