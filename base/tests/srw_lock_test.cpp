// The lock: writers exclude each other and readers, readers share; a locked
// value is reached by one thread at a time.
#include "base/srw_lock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

constinit base::SrwLock gStaticLock;  // must need no constructor to run

// What the threads of a Locked case count: how many are inside at once, and
// the rounds done.
struct Tally {
  long inside = 0;
  long overlaps = 0;
  long count = 0;
};

TEST(SrwLock, WritersNeverOverlap) {
  base::SrwLock lock;
  long inside = 0;
  long overlaps = 0;
  long count = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        const auto hold = lock.lock_exclusive();
        if (++inside != 1) ++overlaps;
        ++count;
        --inside;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(count, 80000);
}

TEST(SrwLock, ReadersShareAndExcludeAWriter) {
  {
    const auto first = gStaticLock.lock_shared();
    const auto second = gStaticLock.lock_shared();  // a second reader does not wait
    EXPECT_FALSE(TryAcquireSRWLockExclusive(reinterpret_cast<SRWLOCK*>(&gStaticLock)));
  }
  // Both guards gone: the lock is free again.
  const auto hold = gStaticLock.lock_exclusive();
  EXPECT_FALSE(TryAcquireSRWLockShared(reinterpret_cast<SRWLOCK*>(&gStaticLock)));  // the lock is its SRWLOCK
}

TEST(Locked, EveryThreadReachesTheValueAloneAndGetsTheResultBack) {
  base::Locked<Tally> tally;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        tally.With([](Tally& value) {
          if (++value.inside != 1) ++value.overlaps;
          ++value.count;
          --value.inside;
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const Tally seen = tally.With([](const Tally& value) { return value; });
  EXPECT_EQ(seen.overlaps, 0);
  EXPECT_EQ(seen.count, 80000);
}

// The section gives up the processor between its read and its write, so a
// value reached without the lock shows overlaps and lost updates at once.
TEST(Locked, ASectionThatYieldsIsStillReachedByOneThreadAtATime) {
  base::Locked<Tally> tally;
  constexpr int kThreads = 4, kRounds = 2000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        tally.With([](Tally& value) {
          if (++value.inside != 1) ++value.overlaps;
          const long seen = value.count;
          SwitchToThread();
          value.count = seen + 1;
          --value.inside;
        });
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const Tally seen = tally.With([](const Tally& value) { return value; });
  EXPECT_EQ(seen.overlaps, 0);
  EXPECT_EQ(seen.count, kThreads * kRounds);
}

}  // namespace
