// The system-DLL loader: the system folder's copy, kept for the process.
#include "base/system_library.h"

#include <gtest/gtest.h>
#include <wininet.h>

namespace {

TEST(SystemLibrary, FindsAFunctionOfASystemDllAndKeepsItLoaded) {
  const auto setOption = base::FindSystemFunction<decltype(InternetSetOptionW)>(L"wininet.dll", "InternetSetOptionW");
  ASSERT_NE(setOption, nullptr);
  const HMODULE wininet = GetModuleHandleW(L"wininet.dll");
  ASSERT_NE(wininet, nullptr);
  EXPECT_EQ(reinterpret_cast<FARPROC>(setOption), GetProcAddress(wininet, "InternetSetOptionW"));
  EXPECT_EQ(base::SystemModule(L"wininet.dll"), wininet);
  // Freeing what the test's own calls took does not unload it: the loader's reference stays.
  FreeLibrary(wininet);
  EXPECT_EQ(GetModuleHandleW(L"wininet.dll"), wininet);
}

TEST(SystemLibrary, NullForAMissingDllOrExport) {
  EXPECT_EQ(base::SystemModule(L"no_such_system_library.dll"), nullptr);
  EXPECT_EQ(base::FindSystemFunction<void()>(L"no_such_system_library.dll", "Anything"), nullptr);
  EXPECT_EQ(base::FindSystemFunction<void()>(L"wininet.dll", "NoSuchExport"), nullptr);
}

}  // namespace
