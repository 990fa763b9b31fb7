#include "hall/msg_dispatcher.h"

#include <process.h>

#include <atomic>
#include <cstdarg>
#include <cwchar>
#include <exception>
#include <string>
#include <utility>

#include "session/debug_log.h"

namespace rvk {
namespace {

constexpr wchar_t kWindowClass[] = L"{8DDAE87F-D88E-4CE7-BD59-680E9C5ADF45}";
constexpr wchar_t kPropCompleteTimer[] = L"COMPLETE_TIMER";
constexpr wchar_t kPropIoTime[] = L"IO_TIME";
constexpr uint64_t kFirstCounter = 1000;
constexpr uint64_t kCounterWrap = 2000000000;
constexpr DWORD kJoinTimeoutMs = 10000;
constexpr UINT kIoPumpIntervalMs = 10;
constexpr DWORD kIoPumpIdleMs = 5001;

std::atomic<bool> gLibraryDetaching{false};

HMODULE ModuleOf(const void* address, DWORD extraFlags) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | extraFlags, static_cast<LPCWSTR>(address), &module);
  return module;
}

void OnIoPump(HWND window) {
  SetPropW(window, kPropIoTime, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(GetTickCount())));
  if (reinterpret_cast<uintptr_t>(GetPropW(window, kPropCompleteTimer)) != 1) {
    SetTimer(window, IO_PUMP_TIMER_ID, kIoPumpIntervalMs, nullptr);
    SetPropW(window, kPropCompleteTimer, reinterpret_cast<HANDLE>(1));
  }
}

void OnIoPumpTick(HWND window) {
  // Lets queued I/O completion routines and APCs of this thread run.
  const DWORD result = SleepEx(0, TRUE);
  const auto since = static_cast<DWORD>(reinterpret_cast<uintptr_t>(GetPropW(window, kPropIoTime)));
  if (result != WAIT_IO_COMPLETION && GetTickCount() - since >= kIoPumpIdleMs) {
    KillTimer(window, IO_PUMP_TIMER_ID);
    RemovePropW(window, kPropCompleteTimer);
    RemovePropW(window, kPropIoTime);
  }
}

}  // namespace

// The lock is constant-initialised; the maps are built before (and so
// destroyed after) ordinary statics such as the session, whose hall client
// still needs them while it is released at unload.
constinit base::SrwLock MsgDispatcher::s_lock;
std::map<uint32_t, MsgDispatcher::ThreadWindow> MsgDispatcher::s_threads __attribute__((init_priority(200)));
MsgDispatcher::TaskMap MsgDispatcher::s_tasks __attribute__((init_priority(200)));
uint64_t MsgDispatcher::s_taskCounter = kFirstCounter;

HWND MsgDispatcher::ToWindow(int32_t stored) { return reinterpret_cast<HWND>(static_cast<intptr_t>(stored)); }

// The lock guards only the maps: every call into the system that can block or
// send messages (window creation and destruction, posting, timers) runs
// outside it, so a thread that holds it never waits for another thread.
MsgDispatcher::MsgDispatcher() : owner_(GetCurrentThreadId()) {
  {
    const auto hold = s_lock.lock_exclusive();
    auto found = s_threads.find(owner_);
    if (found != s_threads.end()) {
      ++found->second.useCount;
      return;
    }
  }
  // Only this thread makes or ends its own window, so nobody else can add the
  // entry while the lock is not held.
  HMODULE module = ModuleOf(reinterpret_cast<const void*>(&WindowProc), GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  if (!GetClassInfoExW(module, kWindowClass, &known)) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kWindowClass;
    if (RegisterClassExW(&windowClass) == 0) throw SystemError("RegisterClassExW", GetLastError());
  }
  // Never shown, so never taken for the game's main window.
  HWND window = CreateWindowExW(0, kWindowClass, nullptr, 0, 0, 0, 1, 1, nullptr, nullptr, module, nullptr);
  if (window == nullptr) throw SystemError("CreateWindowExW", GetLastError());
  const auto hold = s_lock.lock_exclusive();
  s_threads[owner_] = ThreadWindow{1, static_cast<int32_t>(reinterpret_cast<intptr_t>(window))};
}

MsgDispatcher::~MsgDispatcher() {
  DropPendingTasks();
  JoinThreads();
  DropPendingTasks();  // what the workers posted while they were being joined

  HWND lastWindow = nullptr;
  {
    const auto hold = s_lock.lock_exclusive();
    auto owner = s_threads.find(owner_);
    if (owner != s_threads.end() && --owner->second.useCount == 0) {
      lastWindow = ToWindow(owner->second.window);
      s_threads.erase(owner);
    }
  }
  if (lastWindow == nullptr) return;
  if (GetCurrentThreadId() == owner_) {
    DestroyWindow(lastWindow);
  } else {
    PostMessageW(lastWindow, WM_DISPATCH_DESTROY, 0, 0);
  }
}

// Tasks this dispatcher posted that have not run never will: their queued
// messages later find no task.
void MsgDispatcher::DropPendingTasks() {
  std::vector<uint64_t> dropped;
  std::vector<TaskMap::node_type> droppedTasks;  // destroyed once the lock is let go
  HWND window = nullptr;
  {
    const auto hold = s_lock.lock_exclusive();
    auto owner = s_threads.find(owner_);
    if (owner != s_threads.end()) window = ToWindow(owner->second.window);
    for (uint64_t id : pending_) {
      if (auto task = s_tasks.extract(id)) {
        dropped.push_back(id);
        droppedTasks.push_back(std::move(task));
      }
    }
    pending_.clear();
  }
  if (window == nullptr) return;
  const bool onOwner = GetCurrentThreadId() == owner_;
  for (uint64_t id : dropped) {
    if (onOwner) {
      KillTimer(window, id);
    } else {
      PostMessageW(window, WM_DISPATCH_KILL_TIMER, id, 0);
    }
  }
}

bool MsgDispatcher::PostTask(std::function<void()> task, UINT delayMs) {
  uint64_t id = 0;
  HWND window = nullptr;
  {
    const auto hold = s_lock.lock_exclusive();
    auto owner = s_threads.find(owner_);
    if (owner == s_threads.end()) return false;
    window = ToWindow(owner->second.window);
    std::erase_if(pending_, [](uint64_t pendingId) { return !s_tasks.contains(pendingId); });
    do {
      ++s_taskCounter;
      id = s_taskCounter;
      if (s_taskCounter > kCounterWrap) {
        id = kFirstCounter;
        s_taskCounter = kFirstCounter;
      }
    } while (s_tasks.contains(id));
    s_tasks.emplace(id, std::move(task));
    pending_.push_back(id);
  }
  if (PostMessageW(window, WM_DISPATCH_TASK, id, delayMs)) return true;
  TaskMap::node_type unposted;  // destroyed once the lock is let go
  const auto hold = s_lock.lock_exclusive();
  unposted = s_tasks.extract(id);
  std::erase(pending_, id);
  return false;
}

void MsgDispatcher::StartThread(std::function<void()> body) {
  // While the thread runs it holds a reference on the library (when the
  // dispatcher lives in one), so the library cannot be unmapped under it and
  // an unload never has to wait for it.
  HMODULE self = ModuleOf(reinterpret_cast<const void*>(&ThreadProc), GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  base::unique_hmodule pin;
  if (self != nullptr && self != GetModuleHandleW(nullptr)) pin.reset(ModuleOf(reinterpret_cast<const void*>(&ThreadProc), 0));

  unsigned threadId = 0;
  base::unique_handle thread(
      reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &threadId)));
  if (!thread) throw SystemError("_beginthreadex", GetLastError());  // the pin goes with its owner
  const HANDLE started = thread.get();
  {
    const auto hold = s_lock.lock_exclusive();
    threads_[threadId] = Worker{std::move(thread), std::move(body), pin.release()};
  }
  ResumeThread(started);
}

unsigned __stdcall MsgDispatcher::ThreadProc(void* dispatcher) {
  auto* self = static_cast<MsgDispatcher*>(dispatcher);
  std::function<void()> body;
  HMODULE pinned = nullptr;
  {
    const auto hold = s_lock.lock_exclusive();
    auto own = self->threads_.find(GetCurrentThreadId());
    if (own != self->threads_.end()) {
      body.swap(own->second.body);
      pinned = std::exchange(own->second.pinned, nullptr);
    }
  }
  // From here on `self` may be gone: the body may drop the last reference.
  try {
    if (body) body();
  } catch (...) {
    WriteLog("MsgDispatcher: a worker thread ended by an exception");
  }
  body = nullptr;
  // The thread's last act drops its reference: no owner could, as the code
  // that would run after it may be gone with the library.
  if (pinned != nullptr) FreeLibraryAndExitThread(pinned, 0);
  return 0;
}

void MsgDispatcher::JoinThreads() {
  std::vector<HANDLE> handles;
  {
    const auto hold = s_lock.lock_exclusive();
    for (const auto& [id, worker] : threads_) {
      // A dispatcher released on one of its own workers does not wait for itself.
      if (id != GetCurrentThreadId()) handles.push_back(worker.thread.get());
    }
  }
  // Inside DllMain a thread cannot finish ending (it needs the loader lock), so
  // waiting there would only stall; the workers hold the library while they run.
  // A worker is never terminated: it could hold a lock (ours, the heap's) that
  // every other thread then waits for. Its loop returns to its stop check
  // within one poll, so the wait ends; a worker that takes long is logged.
  if (!handles.empty() && !gLibraryDetaching) {
    const DWORD done = WaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), TRUE,
                                                kJoinTimeoutMs, FALSE);
    if (done == WAIT_TIMEOUT) {
      WriteLog("MsgDispatcher: a worker thread has not ended after 10 s, still waiting");
      WaitForMultipleObjectsEx(static_cast<DWORD>(handles.size()), handles.data(), TRUE, INFINITE, FALSE);
    }
  }
  std::map<DWORD, Worker> joined;  // their handles are closed once the lock is let go
  const auto hold = s_lock.lock_exclusive();
  joined.swap(threads_);
}

void MsgDispatcher::RunTask(uint64_t id) {
  TaskMap::node_type task;
  {
    const auto hold = s_lock.lock_exclusive();
    task = s_tasks.extract(id);
  }
  if (!task) return;
  // No exception may unwind through the window procedure.
  try {
    if (task.mapped()) task.mapped()();
  } catch (...) {
    WriteLog("MsgDispatcher: a task ended by an exception");
  }
}

LRESULT CALLBACK MsgDispatcher::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DISPATCH_TASK:
      if (lParam == 0) {
        RunTask(wParam);
      } else {
        SetTimer(window, wParam, static_cast<UINT>(lParam), nullptr);
      }
      return 0;
    case WM_DISPATCH_KILL_TIMER:
      KillTimer(window, wParam);
      return 0;
    case WM_DISPATCH_IO_PUMP:
      OnIoPump(window);
      return 0;
    case WM_DISPATCH_DESTROY:
      DestroyWindow(window);
      return 0;
    case WM_TIMER:
      if (wParam == IO_PUMP_TIMER_ID) {
        OnIoPumpTick(window);
      } else {
        KillTimer(window, wParam);
        RunTask(wParam);
      }
      return 0;
    case WM_DESTROY:
      RemovePropW(window, kPropCompleteTimer);
      RemovePropW(window, kPropIoTime);
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void MsgDispatcher::OnLibraryDetach() { gLibraryDetaching = true; }

bool MsgDispatcher::LibraryDetaching() { return gLibraryDetaching; }

void MsgDispatcher::SetTaskCounterForTest(uint64_t counter) {
  const auto hold = s_lock.lock_exclusive();
  s_taskCounter = counter;
}

HWND MsgDispatcher::WindowOfThreadForTest(DWORD threadId) {
  const auto hold = s_lock.lock_exclusive();
  auto found = s_threads.find(threadId);
  return found == s_threads.end() ? nullptr : ToWindow(found->second.window);
}

void DebugTrace(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = _vscwprintf(format, measure);
  va_end(measure);
  if (length >= 0) {
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    _vsnwprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(length));
    text += L"\r\n";
    OutputDebugStringW(text.c_str());
  }
  va_end(args);
}

}  // namespace rvk
