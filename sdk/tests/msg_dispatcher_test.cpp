// rvk::MsgDispatcher: tasks run on the owner thread inside its message
// dispatching, windows are shared per thread, workers are owned and joined.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "answers/export_guard.h"
#include "hall/msg_dispatcher.h"
#include "log_capture.h"

namespace {

using rvk::MsgDispatcher;
using Clock = std::chrono::steady_clock;

// Dispatches this thread's messages until done() or the time is up.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (Clock::now() > end) return false;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  }
  return true;
}

void PumpFor(int ms) {
  PumpUntil([] { return false; }, ms);
}

// The id carried by the task message just posted to this thread's window; the
// message is dispatched as it would have been.
uint64_t TakePostedTaskId() {
  MSG msg;
  if (!PeekMessageW(&msg, MsgDispatcher::WindowOfThreadForTest(GetCurrentThreadId()), rvk::WM_DISPATCH_TASK,
                    rvk::WM_DISPATCH_TASK, PM_REMOVE)) {
    return 0;
  }
  const uint64_t id = msg.wParam;
  DispatchMessageW(&msg);
  return id;
}

TEST(MsgDispatcher, TaskPostedOnTheOwnerRunsOnlyWhenItDispatchesMessages) {
  MsgDispatcher dispatcher;
  int runs = 0;
  ASSERT_TRUE(dispatcher.PostTask([&] { ++runs; }));
  EXPECT_EQ(runs, 0) << "never inside PostTask";
  Sleep(100);
  EXPECT_EQ(runs, 0) << "nothing runs while the owner does not dispatch";
  ASSERT_TRUE(PumpUntil([&] { return runs == 1; }));
  PumpFor(50);
  EXPECT_EQ(runs, 1);
}

TEST(MsgDispatcher, TasksFromAWorkerRunOnTheOwnerInOrder) {
  auto dispatcher = std::make_shared<MsgDispatcher>();
  std::vector<int> order;
  std::vector<DWORD> threads;
  std::atomic<bool> posted{false};
  dispatcher->StartThread([&] {
    for (int i = 0; i < 3; ++i) {
      dispatcher->PostTask([&, i] {
        order.push_back(i);
        threads.push_back(GetCurrentThreadId());
      });
    }
    posted = true;
  });
  // A worker's tasks wait for the owner, however long it does not pump.
  while (!posted) Sleep(5);
  Sleep(100);
  EXPECT_TRUE(order.empty());

  ASSERT_TRUE(PumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  for (DWORD thread : threads) EXPECT_EQ(thread, GetCurrentThreadId());
}

TEST(MsgDispatcher, DispatchersOfOneThreadShareOneWindowThatGoesWithTheLast) {
  const DWORD self = GetCurrentThreadId();
  ASSERT_EQ(MsgDispatcher::WindowOfThreadForTest(self), nullptr);
  auto first = std::make_unique<MsgDispatcher>();
  const HWND window = MsgDispatcher::WindowOfThreadForTest(self);
  ASSERT_TRUE(IsWindow(window));
  EXPECT_FALSE(IsWindowVisible(window));
  auto second = std::make_unique<MsgDispatcher>();
  EXPECT_EQ(MsgDispatcher::WindowOfThreadForTest(self), window);

  first.reset();
  EXPECT_TRUE(IsWindow(window));
  int runs = 0;
  ASSERT_TRUE(second->PostTask([&] { ++runs; }));
  ASSERT_TRUE(PumpUntil([&] { return runs == 1; }));

  second.reset();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(MsgDispatcher::WindowOfThreadForTest(self), nullptr);
}

TEST(MsgDispatcher, TasksOfADestroyedDispatcherNeverRun) {
  MsgDispatcher keeper;  // keeps the window, so the queued messages are still delivered
  int dropped = 0, kept = 0;
  {
    MsgDispatcher dispatcher;
    ASSERT_TRUE(dispatcher.PostTask([&] { ++dropped; }));
    ASSERT_TRUE(dispatcher.PostTask([&] { ++dropped; }));
  }
  ASSERT_TRUE(keeper.PostTask([&] { ++kept; }));
  ASSERT_TRUE(PumpUntil([&] { return kept == 1; }));
  PumpFor(50);
  EXPECT_EQ(dropped, 0);
}

TEST(MsgDispatcher, TasksItsWorkersPostWhileBeingJoinedNeverRun) {
  MsgDispatcher keeper;
  std::atomic<int> posted{0};
  int ran = 0, kept = 0;
  {
    MsgDispatcher dispatcher;
    std::atomic<bool> started{false};
    dispatcher.StartThread([&] {
      started = true;
      const DWORD begin = GetTickCount();
      while (GetTickCount() - begin < 300) {
        if (dispatcher.PostTask([&] { ++ran; })) ++posted;
        Sleep(2);
      }
    });
    while (!started) Sleep(1);
  }  // joins the worker while it still posts
  ASSERT_GT(posted, 0);
  ASSERT_TRUE(keeper.PostTask([&] { ++kept; }));
  ASSERT_TRUE(PumpUntil([&] { return kept == 1; }));
  PumpFor(50);
  EXPECT_EQ(ran, 0);
}

TEST(MsgDispatcher, TaskIdsStartAfterTheCounterAndWrapSkippingWaitingTasks) {
  MsgDispatcher dispatcher;
  auto next = [&] {
    EXPECT_TRUE(dispatcher.PostTask([] {}));
    return TakePostedTaskId();
  };
  MsgDispatcher::SetTaskCounterForTest(1000);
  EXPECT_EQ(next(), 1001u);
  EXPECT_EQ(next(), 1002u);

  MsgDispatcher::SetTaskCounterForTest(1999999999);
  EXPECT_EQ(next(), 2000000000u);
  EXPECT_EQ(next(), 1000u) << "past 2,000,000,000 the id is 1000";
  EXPECT_EQ(next(), 1001u);

  // Ids whose tasks still wait are skipped: leave 1000 and 1001 queued, wrap again.
  MsgDispatcher::SetTaskCounterForTest(2000000000);
  ASSERT_TRUE(dispatcher.PostTask([] {}));
  ASSERT_TRUE(dispatcher.PostTask([] {}));
  MsgDispatcher::SetTaskCounterForTest(2000000000);
  ASSERT_TRUE(dispatcher.PostTask([] {}));
  std::vector<uint64_t> ids;
  for (uint64_t id; (id = TakePostedTaskId()) != 0;) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<uint64_t>{1000, 1001, 1002}));
}

TEST(MsgDispatcher, DestructionJoinsItsWorkers) {
  std::atomic<bool> finished{false};
  {
    MsgDispatcher dispatcher;
    dispatcher.StartThread([&] {
      Sleep(200);
      finished = true;
    });
  }
  EXPECT_TRUE(finished);
}

TEST(MsgDispatcher, ReleasedOnItsOwnWorkerItDoesNotWaitForItself) {
  const DWORD owner = GetCurrentThreadId();
  auto dispatcher = std::make_shared<MsgDispatcher>();
  const HWND window = MsgDispatcher::WindowOfThreadForTest(owner);
  std::shared_ptr<MsgDispatcher> held;
  std::atomic<bool> go{false}, done{false};
  std::atomic<long long> releaseMs{-1};
  dispatcher->StartThread([&] {
    while (!go) Sleep(5);
    const auto start = Clock::now();
    held.reset();  // the last reference: the destructor runs on this worker
    releaseMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    done = true;
  });
  held = std::move(dispatcher);
  go = true;
  ASSERT_TRUE(PumpUntil([&] { return done.load(); }, 15000));
  EXPECT_LT(releaseMs, 2000);
  // The window of another thread goes by a posted message, handled by its owner.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(window); }));
  EXPECT_EQ(MsgDispatcher::WindowOfThreadForTest(owner), nullptr);
}

// Nothing of a caller's is destroyed while the dispatchers' lock is held:
// a dropped task whose end releases another dispatcher (which takes the lock
// itself) does not wait for it. Were it destroyed under the lock, the test
// would never end.
TEST(MsgDispatcher, ADroppedTaskMayReleaseAnotherDispatcher) {
  MsgDispatcher keeper;  // keeps the thread's window
  bool released = false;
  std::shared_ptr<MsgDispatcher> inner(new MsgDispatcher, [&](MsgDispatcher* dispatcher) {
    delete dispatcher;
    released = true;
  });
  {
    MsgDispatcher outer;
    ASSERT_TRUE(outer.PostTask([held = std::move(inner)] {}));
    EXPECT_FALSE(released);
  }
  EXPECT_TRUE(released);
  int runs = 0;
  ASSERT_TRUE(keeper.PostTask([&] { ++runs; }));
  ASSERT_TRUE(PumpUntil([&] { return runs == 1; }));
}

DWORD WINAPI RunBody(void* body) {
  const std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(body));
  (*run)();
  return 0;
}

// Runs body on a thread of its own; false when it has not returned within
// timeoutMs. A body that never returns waits on the dispatchers' lock, which
// every later case would wait on too: the program then ends at once.
bool ReturnsWithin(DWORD timeoutMs, std::function<void()> body) {
  const HANDLE thread = CreateThread(nullptr, 0, RunBody, new std::function<void()>(std::move(body)), 0, nullptr);
  if (thread == nullptr) return false;
  const bool returned = WaitForSingleObject(thread, timeoutMs) == WAIT_OBJECT_0;
  CloseHandle(thread);
  return returned;
}

// A task that cannot be posted (its window is gone) is given back to the
// caller's side and destroyed once the dispatchers' lock is let go: its end
// may take that lock again, by releasing another dispatcher or posting.
TEST(MsgDispatcher, ATaskThatCannotBePostedMayTakeTheLockAsItEnds) {
  struct Case {
    const char* name;
    std::function<void(MsgDispatcher& dispatcher)> onEnd;
  };
  const std::vector<Case> cases = {
      {"releases another dispatcher",
       [](MsgDispatcher&) {
         auto other = std::make_unique<MsgDispatcher>();
         other.reset();
       }},
      {"posts again", [](MsgDispatcher& dispatcher) { EXPECT_FALSE(dispatcher.PostTask([] {})); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool posted = true, ended = false;
    const bool returned = ReturnsWithin(10000, [&] {
      MsgDispatcher dispatcher;
      // The thread's window goes: every post to it fails from now on.
      DestroyWindow(MsgDispatcher::WindowOfThreadForTest(GetCurrentThreadId()));
      std::shared_ptr<void> end(nullptr, [&](void*) {
        c.onEnd(dispatcher);
        ended = true;
      });
      posted = dispatcher.PostTask([end = std::move(end)] {});
    });
    if (!returned) {
      ADD_FAILURE() << "PostTask never returned: the unposted task ended under the dispatchers' lock";
      std::fflush(stdout);
      TerminateProcess(GetCurrentProcess(), 1);
    }
    EXPECT_FALSE(posted);
    EXPECT_TRUE(ended);
  }
}

// A failed system call throws the typed error, so the export guard's line
// names the call and the system's code, not an unknown exception.
LRESULT CALLBACK RefuseWindows(int code, WPARAM wParam, LPARAM lParam) {
  return code == HCBT_CREATEWND ? 1 : CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(MsgDispatcher, AWindowThatCannotBeMadeIsASystemErrorTheGuardLogs) {
  LogCapture log;
  std::string caught;
  // A thread of its own: it has no dispatcher window yet, so one is made.
  std::thread([&] {
    const HHOOK hook = SetWindowsHookExW(WH_CBT, RefuseWindows, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    try {
      MsgDispatcher dispatcher;
    } catch (const SystemError& error) {
      caught = error.what();
    }
    GuardExport("QO_T", [] { MsgDispatcher dispatcher; });
    UnhookWindowsHookEx(hook);
  }).join();
  EXPECT_EQ(caught.rfind("CreateWindowExW failed, system error ", 0), 0u) << caught;
  const std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "QO_T: exception caught: " + caught);
}

TEST(MsgDispatcher, ATaskThatThrowsDoesNotLeaveTheWindowProcedure) {
  MsgDispatcher dispatcher;
  int after = 0;
  ASSERT_TRUE(dispatcher.PostTask([] { throw 42; }));
  ASSERT_TRUE(dispatcher.PostTask([&] { ++after; }));
  ASSERT_TRUE(PumpUntil([&] { return after == 1; }));
}

TEST(MsgDispatcher, OwnerThreadThatEndsWithoutPumpingNeverRunsItsTasks) {
  std::atomic<int> runs{0};
  std::thread owner([&] {
    MsgDispatcher dispatcher;
    std::atomic<bool> posted{false};
    dispatcher.StartThread([&] {
      dispatcher.PostTask([&] { ++runs; });
      posted = true;
    });
    while (!posted) Sleep(5);
    Sleep(200);
  });
  owner.join();
  EXPECT_EQ(runs, 0);
}

}  // namespace
