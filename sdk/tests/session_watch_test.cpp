// An init or exit ends the watches of its own thread only: a callback runs on
// the thread of the export that answers through it.
#include "flows/session_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Threads wait here until all of them have come (std::latch's wait never
// wakes under this runtime).
class Rendezvous {
 public:
  explicit Rendezvous(int count) : left_(count) {}
  void ArriveAndWait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (--left_ == 0) {
      all_.notify_all();
      return;
    }
    all_.wait(lock, [this] { return left_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable all_;
  int left_;
};

}  // namespace

TEST(SessionWatch, AnInitOrExitOnTheWatchingThreadEndsIt) {
  SessionWatch outer;
  EXPECT_FALSE(outer.Ended("outer"));
  {
    BeginNewSession();  // an exit from inside the callback
    SessionWatch inner;  // the nested export's own watch
    EXPECT_TRUE(outer.Ended("outer"));
    EXPECT_FALSE(inner.Ended("inner"));
  }
  EXPECT_TRUE(outer.Ended("outer"));
}

// Eight threads each begin their session at the same moment, as eight
// overlapping QO_INIT calls do: no one's begin ends another's watch.
TEST(SessionWatch, BeginningsOnOtherThreadsEndNothing) {
  constexpr int kThreads = 8;
  Rendezvous begun(kThreads);
  Rendezvous checked(kThreads);
  std::atomic<int> ended{0};
  const SessionWatch mainWatch;
  std::vector<std::thread> threads;
  for (int n = 0; n < kThreads; ++n) {
    threads.emplace_back([&] {
      BeginNewSession();
      const SessionWatch watch;
      begun.ArriveAndWait();  // every thread has begun its own session
      if (watch.Ended("thread")) ++ended;
      checked.ArriveAndWait();  // still watching while the others check
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ended.load(), 0);
  EXPECT_FALSE(mainWatch.Ended("main"));
}
