// Test peers of the launcher's window-side code: a window that records the
// messages posted to it, and the stand-in game client.
#pragma once
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "test_folder.h"

// A top-level window of the calling thread that keeps every WM_CLOSE and
// private message (WM_USER and above) instead of acting on it.
class MessageRecorder {
 public:
  explicit MessageRecorder(bool visible = false);
  ~MessageRecorder();
  MessageRecorder(const MessageRecorder&) = delete;
  MessageRecorder& operator=(const MessageRecorder&) = delete;

  HWND window() const { return window_; }
  // Dispatches what is queued for this thread; the messages (and wParam)
  // this window got since the last call.
  std::vector<std::pair<UINT, WPARAM>> Take();
  // The 528-byte WM_COPYDATA records (dwData 1) it got: gameId, text, flag.
  struct Notice {
    int gameId;
    std::wstring text;
    int flag;
    bool operator==(const Notice&) const = default;
  };
  const std::vector<Notice>& notices() const { return notices_; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND window_ = nullptr;
  std::vector<std::pair<UINT, WPARAM>> seen_;
  std::vector<Notice> notices_;
};

// The stand-in game client, copied as mirn.exe into a folder of its own.
// Every copy it started (directly or through the launcher) is ended with it.
class FakeGame {
 public:
  FakeGame();
  ~FakeGame();
  FakeGame(const FakeGame&) = delete;
  FakeGame& operator=(const FakeGame&) = delete;

  const std::wstring& exePath() const { return exe_; }
  const std::wstring& folder() const { return folder_.path(); }
  // Options for the copies the launcher starts ("--window hidden", ...).
  void SetMode(const std::string& options);
  // Starts a copy directly with `options`; its process id once it is idle.
  DWORD Start(const std::wstring& options = L"");

  struct Record {
    DWORD pid;
    std::string commandLine;  // UTF-8
    std::string switches;     // as the channel library's switch parser reads them
  };
  // The starts recorded so far.
  std::vector<Record> Records() const;
  // Waits up to `ms` for `count` records.
  bool WaitForRecords(size_t count, DWORD ms) const;

 private:
  TempFolder folder_;
  std::wstring exe_;
  std::vector<HANDLE> started_;
};
