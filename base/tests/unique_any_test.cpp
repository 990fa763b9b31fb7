// The handle owner: what it closes, when, and what counts as empty.
#include "base/unique_any.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// A handle kind whose close is recorded, with -1 as its empty value.
std::vector<int> closed;
void RecordClose(int h) { closed.push_back(h); }
using UniqueFake = base::UniqueAny<int, RecordClose, -1>;

TEST(UniqueAny, ClosesItsHandleOnceOnEveryWayOut) {
  closed.clear();
  {
    UniqueFake a(7);
    UniqueFake b(std::move(a));   // moved: only b closes
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), 7);
    UniqueFake c(8);
    c = std::move(b);             // c's 8 closed now, 7 moved in
    EXPECT_EQ(closed, std::vector<int>{8});
    c.reset(9);                   // 7 closed, 9 taken
    EXPECT_EQ(closed, (std::vector<int>{8, 7}));
    UniqueFake d(10);
    EXPECT_EQ(d.release(), 10);   // given up, never closed
    EXPECT_FALSE(d);
    UniqueFake e(11);
    *e.put() = 12;                // 11 closed before the slot is lent
  }
  EXPECT_EQ(closed, (std::vector<int>{8, 7, 11, 12, 9}));
}

TEST(UniqueAny, NeverClosesTheEmptyValueOrNull) {
  closed.clear();
  {
    UniqueFake none;
    UniqueFake invalid(-1);
    UniqueFake null(0);
    EXPECT_FALSE(none);
    EXPECT_FALSE(invalid);
    EXPECT_FALSE(null);
    EXPECT_EQ(none.get(), -1);
  }
  EXPECT_TRUE(closed.empty());
}

TEST(UniqueAny, FileKindTakesInvalidHandleValueAsEmpty) {
  base::unique_hfile missing(CreateFileW(L"Z:\\no\\such\\folder\\file", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                         nullptr));
  EXPECT_EQ(missing.get(), INVALID_HANDLE_VALUE);
  EXPECT_FALSE(missing);
  EXPECT_EQ(base::unique_hfile().get(), INVALID_HANDLE_VALUE);
  EXPECT_EQ(base::unique_handle().get(), nullptr);
}

TEST(UniqueAny, ClosesARealKernelObject) {
  HANDLE raw = nullptr;
  {
    base::unique_event event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    raw = event.get();
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

TEST(UniqueAny, RegistryKeyThroughPut) {
  base::unique_hkey key;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, key.put()), ERROR_SUCCESS);
  EXPECT_TRUE(key);
  DWORD subkeys = 0;
  EXPECT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
}

}  // namespace
