// The handle owner: what it closes, when, and what counts as empty.
#include "base/unique_any.h"

#include <gtest/gtest.h>

#include <shellapi.h>
#include <shlobj.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Two owners of one handle type that close the same way are still two types:
// an event cannot be handed where another kernel object is meant.
static_assert(!std::is_same_v<base::unique_event, base::unique_handle>);
static_assert(!std::is_convertible_v<base::unique_event, base::unique_handle>);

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

// The GDI objects a window paints with: each owner gives its object back, so
// the process's count of GDI objects returns to where it started and no
// handle is left alive.
TEST(UniqueAny, GivesGdiObjectsBack) {
  const HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  std::vector<HGDIOBJ> made;
  for (int round = 0; round < 20; ++round) {
    base::unique_hfont font(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                        L"Tahoma"));
    base::unique_hbitmap bitmap(CreateCompatibleBitmap(screen, 16, 16));
    base::unique_hbrush brush(CreateSolidBrush(RGB(round, 0, 0)));
    base::unique_hdc memory(CreateCompatibleDC(screen));
    ASSERT_TRUE(font && bitmap && brush && memory);
    // Selected in and back out, as a paint does, before the owners end.
    const HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    SelectObject(memory.get(), old);
    if (round == 0) made = {font.get(), bitmap.get(), brush.get(), memory.get()};
  }
  EXPECT_EQ(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before);
  for (HGDIOBJ object : made) EXPECT_EQ(GetObjectType(object), 0u) << object;
  ReleaseDC(nullptr, screen);
}

// Memory the system allocates for its caller: LocalAlloc's (an argument list)
// and COM's task memory (an item id list).
TEST(UniqueAny, GivesSystemAllocatedMemoryBack) {
  int count = 0;
  base::unique_hlocal_ptr<LPWSTR> arguments(CommandLineToArgvW(L"program.exe one two", &count));
  ASSERT_TRUE(arguments);
  EXPECT_EQ(count, 3);
  EXPECT_STREQ(arguments.get()[2], L"two");
  const HLOCAL local = arguments.get();
  EXPECT_NE(LocalSize(local), 0u);

  base::unique_cotaskmem_ptr<ITEMIDLIST> list;
  ASSERT_TRUE(SUCCEEDED(SHGetFolderLocation(nullptr, CSIDL_WINDOWS, nullptr, 0, list.put())));
  ASSERT_TRUE(list);
  wchar_t path[MAX_PATH] = {};
  EXPECT_TRUE(SHGetPathFromIDListW(list.get(), path));
  list.reset();
  EXPECT_FALSE(list);
}

}  // namespace
