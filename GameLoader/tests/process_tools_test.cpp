#include "core/process_tools.h"

#include <gtest/gtest.h>

#include "core/general_process.h"
#include "test_folder.h"

namespace {

TEST(GetProcessIdByName, FindsOnlyTheExactName) {
  TempFolder folder;
  const std::wstring name = UniqueName(L"probe") + L".exe";
  StandinProcess process(folder.path(), name, L"--no-window");
  ASSERT_TRUE(process.started());
  EXPECT_EQ(GetProcessIdByName(name), static_cast<int>(process.id()));

  std::wstring upper = name;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
  EXPECT_EQ(GetProcessIdByName(upper), -1);
  EXPECT_EQ(GetProcessIdByName(L"no_such_process.exe"), -1);
  EXPECT_EQ(GetProcessIdByName(L""), -1);
}

TEST(WalkProcesses, StartsAtTheFirstEntryAndSkipsIdZero) {
  // This very process is a real entry; it must be visited wherever it stands.
  bool sawSelf = false, sawZero = false;
  ASSERT_TRUE(WalkProcesses([&](unsigned long id, const std::wstring&) {
    sawSelf |= id == GetCurrentProcessId();
    sawZero |= id == 0;
    return false;
  }));
  EXPECT_TRUE(sawSelf);
  EXPECT_FALSE(sawZero);
}

TEST(KillProcess, EndsTheProcessWithExitCodeZero) {
  TempFolder folder;
  StandinProcess process(folder.path(), UniqueName(L"victim") + L".exe", L"--no-window");
  ASSERT_TRUE(process.started());
  EXPECT_TRUE(KillProcess(static_cast<int>(process.id())));
  ASSERT_TRUE(WaitForExit(process.handle(), 5000));
  DWORD code = 1;
  GetExitCodeProcess(process.handle(), &code);
  EXPECT_EQ(code, 0u);
}

TEST(KillProcess, UnknownProcessGivesFalse) {
  EXPECT_FALSE(KillProcess(0x3FFFFFF0));  // no such process id
}

// Records what the general process operations ask of the system.
struct FakeOps {
  int processId = -1;
  bool killResult = true;
  std::vector<int> killed;
  std::vector<std::pair<std::wstring, std::wstring>> started;

  GeneralProcessOps ops() {
    return {[this](const std::wstring& name) { return name == L"mirn.exe" ? processId : -1; },
            [this](int id) {
              killed.push_back(id);
              return killResult;
            },
            [this](const std::wstring& app, const std::wstring& line) {
              started.emplace_back(app, line);
              return true;
            }};
  }
};

TEST(GeneralProcess, ListHoldsTheGameClient) {
  EXPECT_EQ(GeneralProcessList(), std::vector<std::wstring>{L"mirn.exe"});
}

TEST(GeneralProcess, NotRunning) {
  FakeOps fake;
  EXPECT_FALSE(GeneralProcessExist(fake.ops()));
  KillGeneralProcess(fake.ops());
  EXPECT_TRUE(fake.killed.empty());
  EXPECT_TRUE(fake.started.empty());
}

TEST(GeneralProcess, KillSucceedsWithoutTaskkill) {
  FakeOps fake;
  fake.processId = 4242;
  EXPECT_TRUE(GeneralProcessExist(fake.ops()));
  KillGeneralProcess(fake.ops());
  EXPECT_EQ(fake.killed, std::vector<int>{4242});
  EXPECT_TRUE(fake.started.empty());
}

TEST(GeneralProcess, FailedKillStartsTaskkillFromTheSystemFolder) {
  FakeOps fake;
  fake.processId = 4242;
  fake.killResult = false;
  KillGeneralProcess(fake.ops());
  ASSERT_EQ(fake.started.size(), 1u);
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  EXPECT_EQ(fake.started[0].first, std::wstring(system) + L"\\taskkill.exe");
  EXPECT_EQ(fake.started[0].second, L"taskkill /f /im mirn.exe");
}

// Whether this system's "taskkill /f /im" stops at the first process of the
// name, as Wine 10's does (Windows, and Wine 8, end them all): two stand-ins
// of one name, one taskkill, and which of them it ended by the time it exits.
// Wine ends a process inside the call that terminates it, so that is known
// at once; Windows is never taken for such a system.
bool TaskkillStopsAtTheFirstMatch() {
  if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version")) return false;
  TempFolder folder;
  const std::wstring name = UniqueName(L"probe") + L".exe";
  StandinProcess first(folder.path(), name, L"--no-window");
  StandinProcess second(folder.path(), name, L"--no-window");
  if (!first.started() || !second.started()) return false;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION taskkill = {};
  std::wstring line = L"taskkill /f /im " + name;
  if (!CreateProcessW(TaskkillPath().c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &taskkill))
    return false;
  const bool done = WaitForExit(taskkill.hProcess, 30000);
  CloseHandle(taskkill.hThread);
  CloseHandle(taskkill.hProcess);
  return done && WaitForExit(first.handle(), 0) != WaitForExit(second.handle(), 0);
}

// The launcher's fallback relies on it.
TEST(GeneralProcess, TaskkillEndsEveryProcessOfTheName) {
  if (TaskkillStopsAtTheFirstMatch())
    GTEST_SKIP() << "this Wine's taskkill /im ends only the first process of the name (Windows ends every one)";
  TempFolder folder;
  const std::wstring name = UniqueName(L"stray") + L".exe";
  StandinProcess first(folder.path(), name, L"--no-window");
  StandinProcess second(folder.path(), name, L"--no-window");
  ASSERT_TRUE(first.started() && second.started());
  ASSERT_TRUE(StartHiddenProcess(TaskkillPath(), L"taskkill /f /im " + name));
  EXPECT_TRUE(WaitForExit(first.handle(), 15000));
  EXPECT_TRUE(WaitForExit(second.handle(), 15000));
  EXPECT_FALSE(StartHiddenProcess(folder.File(L"missing.exe"), L"missing.exe"));
}

}  // namespace
