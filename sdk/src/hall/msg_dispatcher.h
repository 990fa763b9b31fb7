// rvk::MsgDispatcher hands work from worker threads back to the thread that
// created it: each owner thread has one hidden window, and a posted task runs
// inside that thread's message dispatching. The dispatcher also owns the
// worker threads it starts and ends them (joined) when it dies.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "base/srw_lock.h"
#include "base/unique_any.h"
#include "hall/system_error.h"

namespace rvk {

inline constexpr UINT WM_DISPATCH_TASK = WM_USER + 100;        // wParam task id, lParam delay in ms
inline constexpr UINT WM_DISPATCH_KILL_TIMER = WM_USER + 102;  // wParam task id
inline constexpr UINT WM_DISPATCH_IO_PUMP = WM_USER + 103;
inline constexpr UINT WM_DISPATCH_DESTROY = WM_USER + 104;
inline constexpr UINT_PTR IO_PUMP_TIMER_ID = 1;

class MsgDispatcher {
 public:
  // The calling thread becomes the owner. Throws SystemError when the window
  // class or the window cannot be made.
  MsgDispatcher();
  // Drops the tasks that have not run, ends the worker threads (joined, except
  // the calling thread itself and never while the library unloads) and
  // releases the owner thread's window when this was its last dispatcher.
  ~MsgDispatcher();
  MsgDispatcher(const MsgDispatcher&) = delete;
  MsgDispatcher& operator=(const MsgDispatcher&) = delete;

  // Queues a task to run on the owner thread, after delayMs when not 0 (a
  // timer of the owner's window: it fires only once the thread's queue has
  // no other posted message); false (task dropped) when it could not be posted.
  bool PostTask(std::function<void()> task, UINT delayMs = 0);

  // Starts a worker thread running body. Throws SystemError.
  void StartThread(std::function<void()> body);

  // Waits for the worker threads to end (never terminates one: their loops
  // must return to their stop checks; one line in the log after 10 s);
  // skips the calling thread and, while the library unloads, waits for none.
  // Destruction does this too; an owner calls it first when its workers read
  // state that must outlive them.
  void JoinThreads();

  // Called from DllMain on unload: from then on nothing waits for a thread.
  static void OnLibraryDetach();
  static bool LibraryDetaching();

  // Tests: the counter the next task id is taken from, and a thread's window.
  static void SetTaskCounterForTest(uint64_t counter);
  static HWND WindowOfThreadForTest(DWORD threadId);

 private:
  struct ThreadWindow {
    int32_t useCount = 0;
    int32_t window = 0;  // the handle's 32 significant bits, sign-extended back when used
  };
  struct Worker {
    base::unique_handle thread;
    std::function<void()> body;  // taken by the thread as it starts
    HMODULE pinned = nullptr;    // a reference on the library the thread takes and drops as it ends
  };
  using TaskMap = std::map<uint64_t, std::function<void()>>;

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static unsigned __stdcall ThreadProc(void* dispatcher);
  static void RunTask(uint64_t id);
  static HWND ToWindow(int32_t stored);
  void DropPendingTasks();

  // Guards the maps below and every dispatcher's pending_ and threads_. Not
  // re-entrant, and it need not be: no task, thread body or other code of a
  // caller runs, is copied or is destroyed while it is held (dropped tasks and
  // ended workers go once it is let go), and no system call that can block or
  // send messages is made under it.
  static base::SrwLock s_lock;
  static std::map<uint32_t, ThreadWindow> s_threads;
  static TaskMap s_tasks;
  static uint64_t s_taskCounter;

  uint32_t owner_;
  std::vector<uint64_t> pending_;
  std::map<DWORD, Worker> threads_;  // by thread id
};

// printf-style wide trace to the debugger, one line per call.
void DebugTrace(const wchar_t* format, ...);

}  // namespace rvk
