#include "hall/hall_event_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(HallEventQueue, OneDrainAtATimeAndOrderKept) {
  HallEventQueue queue;
  std::vector<std::string> ran;
  auto task = [&ran](std::string name) { return [&ran, name] { ran.push_back(name); }; };
  EXPECT_TRUE(queue.Push(task("open"), 0, false).armDrain);
  EXPECT_FALSE(queue.Push(task("m1"), 2, true).armDrain);  // already on its way
  EXPECT_FALSE(queue.Push(task("close"), 0, false).armDrain);
  for (auto& t : queue.TakeAll()) t();
  EXPECT_EQ(ran, (std::vector<std::string>{"open", "m1", "close"}));
  EXPECT_FALSE(queue.KeepArmed());
  EXPECT_TRUE(queue.Push(task("m2"), 2, true).armDrain);  // disarmed: the next push arms
  EXPECT_TRUE(queue.KeepArmed());                         // more came while a batch ran
}

TEST(HallEventQueue, MessagesPastTheBoundsAreDroppedWithOneNotice) {
  HallEventQueue queue;
  for (size_t i = 0; i < kMaxPendingHallMessages; ++i) ASSERT_TRUE(queue.Push([] {}, 10, true).queued);
  const auto first = queue.Push([] {}, 10, true);
  EXPECT_FALSE(first.queued);
  EXPECT_TRUE(first.firstDrop);
  EXPECT_FALSE(queue.Push([] {}, 10, true).firstDrop);  // one notice per run of drops
  HallEventQueue::Task dropped = [] {};
  EXPECT_FALSE(queue.Push(std::move(dropped), 10, true).queued);
  EXPECT_TRUE(dropped) << "a dropped task stays the caller's, to end outside the link's lock";
  EXPECT_TRUE(queue.Push([] {}, 0, false).queued);      // the close still arrives
  EXPECT_EQ(queue.PendingMessages(), kMaxPendingHallMessages);
  EXPECT_EQ(queue.TakeAll().size(), kMaxPendingHallMessages + 1);

  // The byte bound: exactly at it is fine, one byte more is not.
  EXPECT_TRUE(queue.Push([] {}, kMaxPendingHallBytes - 1, true).queued);
  EXPECT_TRUE(queue.Push([] {}, 1, true).queued);
  const auto over = queue.Push([] {}, 1, true);
  EXPECT_FALSE(over.queued);
  EXPECT_TRUE(over.firstDrop);  // a new run of drops after messages were queued again
}

}  // namespace
