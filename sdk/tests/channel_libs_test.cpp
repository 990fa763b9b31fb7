/*
 * Tests the loaders for four channel libraries: the 360 payment kit, the 360 game box launcher,
 * the Xunlei launcher and iQIYI. Each test loads a library found through FakeChannelPath. That
 * library writes one line per call into a FakeRecord and takes its answers from environment
 * variables set with ScopedEnv. The 360 tests load the kit with Load360PaySdkFrom and read the
 * bound pointers from Sdk360Entries. The program exports its own Pay, Startgame and Activate, so
 * an iQIYI call that looked up names in the program instead of a loaded library would raise
 * gProgramEntryCalls.
 */
#include <atomic>
#include <cwchar>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "channels/game360.h"
#include "channels/iqiyi.h"
#include "channels/xunlei.h"
#include "fake_channels.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Entries of the program itself under the iQIYI names: a lookup in a NULL
// library handle would find these.
namespace {
// Counts calls to the program's own exported Pay, Startgame and Activate; the iQIYI tests expect
// it to stay at zero.
std::atomic<int> gProgramEntryCalls{0};
}
// The comma operator counts the call first and then yields 555, a value no test expects, so a
// stray call shows both in the count and in the result.
extern "C" __declspec(dllexport) int32_t Pay(const void*, int32_t, int32_t, const void*, const void*, const void*) {
  return ++gProgramEntryCalls, 555;
}
extern "C" __declspec(dllexport) int32_t Startgame(const void*, int32_t, int32_t) { return ++gProgramEntryCalls, 555; }
extern "C" __declspec(dllexport) int32_t Activate(const void*, int32_t, int32_t) { return ++gProgramEntryCalls, 555; }

namespace {

// Builds a string of exactly n copies of c, for the tests that probe field-length limits.
std::string Repeat(char c, size_t n) { return std::string(n, c); }

// ---- 360 payment kit ------------------------------------------------------------

class Pay360Test : public ::testing::Test {
 protected:
  // Runs after every test, whether loading succeeded or not, so no loaded kit or bound entry
  // carries into the next test.
  void TearDown() override { Release360PaySdk(); }
  // Collects the lines the loaded library writes during one test.
  FakeRecord record_;
};

TEST_F(Pay360Test, BindsAllSixEntriesAndTheKitReadsTheInitRecord) {
  ASSERT_EQ(Load360PaySdkFrom(FakeChannelPath(L"pay360", L"360Lysdk64.dll")), Sdk360LoadResult::kLoaded);
  const SDK360Entries& entries = Sdk360Entries();
  ASSERT_NE(entries.pSDK360_Init, nullptr);
  EXPECT_TRUE(entries.pSDK360_UnInit && entries.pSDK360_Pay && entries.pSDK360_AsyncPay &&
              entries.pSDK360_CancelPay && entries.pSDK360_SetProxy);

  SDK360InitParam param;
  // 127 characters is the longest app id accepted (the next test refuses 128), and the qid is
  // 2^64-1, the largest unsigned 64-bit value.
  ASSERT_TRUE(FillSDK360InitParam(Repeat('a', 127), "18446744073709551615", &param));
  // The init entry returns the value of FAKE_360SDK_INIT_RESULT, so getting 9 shows the result
  // comes from the kit itself.
  ScopedEnv result(L"FAKE_360SDK_INIT_RESULT", L"9");
  EXPECT_EQ(entries.pSDK360_Init(&param), 9);
  // The record shows the kit read dwSize 268 and found the app id and qid at the offsets it
  // expects.
  EXPECT_THAT(record_.Lines(),
              ElementsAre("SDK360_Init size=268 appid=" + Repeat('a', 127) + " qid=18446744073709551615"));
}

TEST_F(Pay360Test, InitRecordRefusesLongAppIdsAndQidsThatAreNotUnsigned64BitNumbers) {
  // Accepted qids are plain decimal digits from 0 to 2^64-1. Empty text, a sign, a leading space,
  // a letter or any value past the 64-bit range is refused, and so is an app id longer than 127
  // characters.
  struct Case {
    std::string appId, qid;
    bool accepted;
    uint64_t qidValue;
  } cases[] = {
      {Repeat('a', 127), "123", true, 123},
      {Repeat('a', 128), "123", false, 0},
      {"app", "0", true, 0},
      {"app", "12a", false, 0},
      {"app", "18446744073709551616", false, 0},  // 2^64
      {"app", "99999999999999999999", false, 0},
      {"app", "", false, 0},
      {"app", "-1", false, 0},
      {"app", "+1", false, 0},
      {"app", " 1", false, 0},
  };
  for (const auto& c : cases) {
    SDK360InitParam param;
    EXPECT_EQ(FillSDK360InitParam(c.appId, c.qid, &param), c.accepted) << c.appId.size() << " " << c.qid;
    // For refused cases only the return value is checked; nothing is asserted about what param
    // then holds.
    if (!c.accepted) continue;
    EXPECT_EQ(param.dwSize, 268u);
    EXPECT_EQ(param.u64Qid, c.qidValue);
    // One wide character per ASCII character plus a terminator, so wcslen equals the narrow
    // length.
    EXPECT_EQ(std::wcslen(param.wszAppId), c.appId.size());
  }
}

// This library lacks the async pay entry, so loading it reports kEntryMissing rather than binding
// the other five.
TEST_F(Pay360Test, AMissingEntryFreesTheKitAndKeepsNoEntry) {
  const std::wstring path = FakeChannelPath(L"pay360_no_async", L"360Lysdk64.dll");
  EXPECT_EQ(Load360PaySdkFrom(path), Sdk360LoadResult::kEntryMissing);
  // A null module handle shows the library was unloaded, not only that its entries were left
  // unset.
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  EXPECT_EQ(Sdk360Entries().pSDK360_Init, nullptr);
  EXPECT_EQ(Sdk360Entries().pSDK360_Pay, nullptr);
  // A path with no file behind it gives a different result, kNotLoadable.
  EXPECT_EQ(Load360PaySdkFrom(FakeChannelPath(L"missing", L"360Lysdk64.dll")), Sdk360LoadResult::kNotLoadable);
}

// Calling Release360PaySdk right after a load clears every entry and unloads the module. TearDown
// then calls it once more on the empty state, so a second release must be harmless.
TEST_F(Pay360Test, ReleaseAfterAFailedInitClearsTheEntries) {
  const std::wstring path = FakeChannelPath(L"pay360", L"360Lysdk64.dll");
  ASSERT_EQ(Load360PaySdkFrom(path), Sdk360LoadResult::kLoaded);
  Release360PaySdk();
  EXPECT_EQ(Sdk360Entries().pSDK360_Init, nullptr);
  EXPECT_EQ(Sdk360Entries().pSDK360_Pay, nullptr);
  EXPECT_EQ(Sdk360Entries().pSDK360_SetProxy, nullptr);
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
}

// Every text fits its field, and the description is multibyte UTF-8, so the record can show it
// passed through unchanged.
SDK360OrderFields SampleOrder() {
  SDK360OrderFields fields;
  fields.orderId = "o-1";
  fields.amountFen = 1999;
  fields.createTime = 1700000000;
  fields.userId = "u1";
  fields.productId = "p1";
  fields.productDescription = "\xE6\x9C\x88\xE5\x8D\xA1";  // 月卡
  return fields;
}

TEST_F(Pay360Test, TheKitReadsTheOrderAtItsOffsetsAndTheAnswerIsRead) {
  ASSERT_EQ(Load360PaySdkFrom(FakeChannelPath(L"pay360", L"360Lysdk64.dll")), Sdk360LoadResult::kLoaded);
  SDK360PayOrder order;
  ASSERT_TRUE(FillSDK360PayOrder(SampleOrder(), &order));
  SDK360PayResponse response;
  // This must run before the pay call: the record's response_size=4380 and response_zero=1 show it
  // sets the size and zeroes the rest.
  PrepareSDK360PayResponse(&response);
  ScopedEnv errorCode(L"FAKE_360PAY_ERRNO", L"5");
  // The link holds '&' and a percent escape, so an exact match shows SDK360PayLink returns it
  // untouched.
  ScopedEnv link(L"FAKE_360PAY_LINK", L"https://pay.example/qr?id=1&x=%E4");
  ScopedEnv ticket(L"FAKE_360PAY_TICKET", L"4242");

  // The pay entry returns the ticket, which the kit takes from FAKE_360PAY_TICKET.
  EXPECT_EQ(Sdk360Entries().pSDK360_Pay(&order, &response, nullptr), 4242u);
  EXPECT_EQ(response.nErrno, 5);
  EXPECT_EQ(SDK360PayLink(response), L"https://pay.example/qr?id=1&x=%E4");
  auto lines = record_.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // size=3380 is the order's dwSize; tail_zero=1 shows the bytes past the written texts are zero.
  EXPECT_THAT(lines[0], HasSubstr("SDK360_Pay size=3380 order=o-1 amount=1999 time=1700000000 user=u1 product=p1 "
                                  "desc=\xE6\x9C\x88\xE5\x8D\xA1 tail_zero=1 response_size=4380 response_zero=1"));
}

// Ids fit at 39 characters and the description at 399; one more character is refused.
TEST_F(Pay360Test, OrderTextsLongerThanTheirFieldsAreRefused) {
  struct Case {
    const char* name;
    std::string SDK360OrderFields::*field;
    size_t fits;
  } cases[] = {
      {"order id", &SDK360OrderFields::orderId, 39},
      {"user id", &SDK360OrderFields::userId, 39},
      {"product id", &SDK360OrderFields::productId, 39},
      {"description", &SDK360OrderFields::productDescription, 399},
  };
  for (const auto& c : cases) {
    SDK360OrderFields fields = SampleOrder();
    SDK360PayOrder order;
    // The member pointer lets one loop stretch each field in turn on a fresh SampleOrder, so only
    // the field under test is at its limit.
    fields.*c.field = Repeat('7', c.fits);
    EXPECT_TRUE(FillSDK360PayOrder(fields, &order)) << c.name;
    fields.*c.field = Repeat('7', c.fits + 1);
    EXPECT_FALSE(FillSDK360PayOrder(fields, &order)) << c.name;
  }
  // Counted in UTF-16 units: 39 two-byte characters fit.
  SDK360OrderFields fields = SampleOrder();
  SDK360PayOrder order;
  fields.orderId.clear();
  // Each character is two bytes here, so the narrow text is 78 bytes long but converts to exactly
  // 39 UTF-16 units.
  for (int i = 0; i < 39; ++i) fields.orderId += "\xD6\xD0";  // 中 in code page 936
  EXPECT_TRUE(FillSDK360PayOrder(fields, &order));
  EXPECT_EQ(std::wcslen(order.wszOrderId), 39u);
}

TEST_F(Pay360Test, AnUnterminatedLinkIsReadOnlyToTheRecordEnd) {
  ASSERT_EQ(Load360PaySdkFrom(FakeChannelPath(L"pay360", L"360Lysdk64.dll")), Sdk360LoadResult::kLoaded);
  SDK360PayOrder order;
  ASSERT_TRUE(FillSDK360PayOrder(SampleOrder(), &order));
  // The eight '!' sit directly after the response in memory, so a read past its end would add them
  // to the link.
  struct {
    SDK360PayResponse response;
    wchar_t after[8] = {L'!', L'!', L'!', L'!', L'!', L'!', L'!', L'!'};
  } guarded;
  PrepareSDK360PayResponse(&guarded.response);
  ScopedEnv unterminated(L"FAKE_360PAY_LINK_UNTERMINATED", L"1");
  Sdk360Entries().pSDK360_Pay(&order, &guarded.response, nullptr);
  // The link starts 268 bytes into the 4380-byte response, leaving 4112 bytes, or (4380-268)/2 =
  // 2056 wide characters of 'x', with no '!'.
  EXPECT_EQ(SDK360PayLink(guarded.response), std::wstring((4380 - 268) / 2, L'x'));
}

// Global because the callback is a plain function with no context argument. The event is
// manual-reset and starts unsignaled.
struct StatusSeen {
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD thread = 0;
  int32_t ticket = 0, status = 0, channel = 0;
} gStatusSeen;

// All fields are stored before SetEvent, so they are filled in once the waiting test wakes.
void RecordStatus(int32_t ticket, int32_t status, int32_t channel) {
  gStatusSeen.thread = GetCurrentThreadId();
  gStatusSeen.ticket = ticket;
  gStatusSeen.status = status;
  gStatusSeen.channel = channel;
  SetEvent(gStatusSeen.event);
}

TEST_F(Pay360Test, TheKitMayCallTheStatusCallbackLaterFromItsOwnThread) {
  ASSERT_EQ(Load360PaySdkFrom(FakeChannelPath(L"pay360", L"360Lysdk64.dll")), Sdk360LoadResult::kLoaded);
  SDK360PayOrder order;
  ASSERT_TRUE(FillSDK360PayOrder(SampleOrder(), &order));
  SDK360PayResponse response;
  PrepareSDK360PayResponse(&response);
  ScopedEnv status(L"FAKE_360PAY_STATUS", L"2");
  // The manual-reset event stays signaled after an earlier signal, so it is reset before the call
  // it is meant to observe.
  ResetEvent(gStatusSeen.event);
  const uint32_t ticket = Sdk360Entries().pSDK360_Pay(&order, &response, RecordStatus);
  // Waits at most 5000 ms for the kit to call back.
  ASSERT_EQ(WaitForSingleObject(gStatusSeen.event, 5000), WAIT_OBJECT_0);
  // A different thread id shows the callback did not run inside pSDK360_Pay on the caller's
  // thread.
  EXPECT_NE(gStatusSeen.thread, GetCurrentThreadId());
  EXPECT_EQ(gStatusSeen.ticket, static_cast<int32_t>(ticket));
  EXPECT_EQ(gStatusSeen.status, 2);
  // The channel value 3 comes from the kit; the test sets only the status.
  EXPECT_EQ(gStatusSeen.channel, 3);
}

// ---- 360 game box launcher -------------------------------------------------------

TEST(GameBox360, WithoutTheLibraryAuthenticationGivesFourAndLaunchDoesNothing) {
  // The assertion requires that no launcher is loaded in the process yet. Without one,
  // authentication gives kUserAuthentic360Unavailable and launching writes no record line.
  FakeRecord record;
  ASSERT_EQ(GetModuleHandleW(L"360GameLauncher.dll"), nullptr);
  EXPECT_EQ(UserAuthentic360(nullptr), kUserAuthentic360Unavailable);
  Launch360Game();
  EXPECT_THAT(record.Lines(), IsEmpty());
}

TEST(GameBox360, ALoadedLauncherIsUsedAndItsAnswerPassedOn) {
  FakeRecord record;
  // The launcher stays loaded only for this scope, and the helpers use it while it is loaded.
  ScopedLibrary launcher(FakeChannelPath(L"launcher360", L"360GameLauncher.dll"));
  ASSERT_NE(launcher.get(), nullptr);
  // A real window, so the launcher can record the window's process id next to its own.
  HWND window = CreateWindowExW(0, L"STATIC", L"game", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Each answer set in FAKE_QH_USERAUTHENTIC comes back unchanged; _wtoi turns the same text into
  // the expected number.
  for (const wchar_t* answer : {L"0", L"3", L"1"}) {
    ScopedEnv env(L"FAKE_QH_USERAUTHENTIC", answer);
    EXPECT_EQ(UserAuthentic360(window), _wtoi(answer));
  }
  Launch360Game();
  DestroyWindow(window);
  const std::string pid = std::to_string(GetCurrentProcessId());
  auto lines = record.Lines();
  // Three authentication lines and one launch line; the first line shows window=1 and both process
  // ids equal to this process.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "QH_UserAuthentic window=1 window_pid=" + pid + " self_pid=" + pid);
  EXPECT_EQ(lines[3], "QH_Open360Game");
}

// ---- Xunlei launcher -------------------------------------------------------------

TEST(XunleiLauncher, EveryEntryGetsItsArgumentsInOrder) {
  FakeRecord record;
  ScopedLibrary library(FakeChannelPath(L"xunlei", L"XLGameLauncher.dll"));
  ASSERT_NE(library.get(), nullptr);
  // The authentication entry answers 0 while this variable is set, which the XlUserAuthentic check
  // expects.
  ScopedEnv refused(L"FAKE_XL_USERAUTHENTIC", L"0");
  // A null params pointer reaches the library, which records it as (null).
  EXPECT_TRUE(XlReport(library.get(), "g1", "u1", 3, nullptr));
  EXPECT_TRUE(XlReport(library.get(), "g1", "u1", 2, "{\"roleId\":\"r\"}"));
  // A null window is recorded as window_pid=0.
  EXPECT_EQ(XlUserAuthentic(library.get(), nullptr, "g1", "u1"), 0);
  EXPECT_TRUE(XlPlayGame(library.get(), "g1", "s9", "u1"));
  EXPECT_TRUE(XlHeartbeat(library.get(), "g1", "u1"));
  EXPECT_TRUE(XlOpenPayUrl(library.get(), "a=1&b=2", "u1"));
  EXPECT_THAT(record.Lines(), ElementsAre("XL_Report game=g1 user=u1 action=3 params=(null)",
                                          "XL_Report game=g1 user=u1 action=2 params={\"roleId\":\"r\"}",
                                          "XL_UserAuthentic window_pid=0 game=g1 user=u1",
                                          "XL_PlayGame game=g1 server=s9 user=u1", "XL_Heartbeat game=g1 user=u1",
                                          "XL_OpenPayUrl url=a=1&b=2 user=u1"));
}

TEST(XunleiLauncher, MissingEntriesAndAMissingLibraryAreNeverCalled) {
  FakeRecord record;
  // In this build XlReport and XlHeartbeat return false and write nothing. XlUserAuthentic still
  // reaches the library and, with no answer variable set, gets 1.
  ScopedLibrary library(FakeChannelPath(L"xunlei_no_report", L"XLGameLauncher.dll"));
  ASSERT_NE(library.get(), nullptr);
  EXPECT_FALSE(XlReport(library.get(), "g", "u", 3, nullptr));
  EXPECT_FALSE(XlHeartbeat(library.get(), "g", "u"));
  EXPECT_EQ(XlUserAuthentic(library.get(), nullptr, "g", "u"), 1);
  EXPECT_FALSE(XlReport(nullptr, "g", "u", 3, nullptr));
  // With a null handle XlUserAuthentic gives nullopt, which no answer from a library can be.
  EXPECT_EQ(XlUserAuthentic(nullptr, nullptr, "g", "u"), std::nullopt);
  EXPECT_FALSE(XlOpenPayUrl(nullptr, "u", "u"));
  // Only the one authentication call reached a library.
  EXPECT_THAT(record.Lines(), ElementsAre("XL_UserAuthentic window_pid=0 game=g user=u"));
}

// ---- iQIYI ------------------------------------------------------------------------

class IqiyiTest : public ::testing::Test {
 protected:
  // The iQIYI helpers keep the module in manager_.hModule even after kIqiyiEntryMissing, so the
  // fixture frees it here.
  void TearDown() override {
    if (manager_.hModule != nullptr) FreeLibrary(manager_.hModule);
  }
  // IqiyiInitGameSdk takes a narrow path, so the wide path is narrowed one unit at a time.
  std::string FakePath(const wchar_t* variant) {
    std::wstring path = FakeChannelPath(variant, L"iqiyi_clientgame_sdk.dll");
    return std::string(path.begin(), path.end());
  }
  FakeRecord record_;
  IqiyiDllManager manager_;
};

// Init keeps the user, game id and server, and Pay, Startgame and Activate reuse them. The texts
// are passed together with their lengths: user_len=2 and sign_len=3.
TEST_F(IqiyiTest, EntriesGetTextsByLengthAndTheKeptIds) {
  ScopedEnv init(L"FAKE_IQIYI_INIT", L"-2");
  ScopedEnv pay(L"FAKE_IQIYI_PAY", L"17");
  ScopedEnv start(L"FAKE_IQIYI_STARTGAME", L"18");
  ScopedEnv activate(L"FAKE_IQIYI_ACTIVATE", L"19");
  // A negative init answer is passed on as it is, and later calls still reach the same library.
  EXPECT_EQ(IqiyiInitGameSdk(manager_, FakePath(L"iqiyi").c_str(), "u1", 7, "s=g", 3), -2);
  EXPECT_EQ(IqiyiPay(manager_, "19.99", "o-1", "o-1"), 17);
  EXPECT_EQ(IqiyiStartGame(manager_), 18);
  EXPECT_EQ(IqiyiActivate(manager_), 19);
  EXPECT_THAT(record_.Lines(),
              ElementsAre("Init_iqiyi_gamesdk user=u1 user_len=2 game=7 sign=s=g sign_len=3 server=3",
                          "Pay user=u1 game=7 server=3 money=19.99 order=o-1 order2=o-1",
                          "Startgame user=u1 game=7 server=3", "Activate user=u1 game=7 server=3"));
  // None of the calls fell through to the program's own entries.
  EXPECT_EQ(gProgramEntryCalls, 0);
}

TEST_F(IqiyiTest, OwnFailureValuesForAMissingLibraryOrEntry) {
  // A missing file gives kIqiyiNotLoadable and leaves hModule null.
  EXPECT_EQ(IqiyiInitGameSdk(manager_, FakePath(L"missing").c_str(), "u1", 7, "s", 3), kIqiyiNotLoadable);
  EXPECT_EQ(manager_.hModule, nullptr);
  // A library without the init entry gives kIqiyiEntryMissing while its module stays loaded.
  EXPECT_EQ(IqiyiInitGameSdk(manager_, FakePath(L"iqiyi_no_init").c_str(), "u1", 7, "s", 3), kIqiyiEntryMissing);
  EXPECT_NE(manager_.hModule, nullptr);
  EXPECT_THAT(record_.Lines(), IsEmpty());
}

// No init has run, so hModule is null. The program does export Pay, so a lookup without a loaded
// library could still find it; each helper must answer kIqiyiEntryMissing instead and leave the
// count at zero.
TEST_F(IqiyiTest, BeforeInitNoEntryOfTheProgramIsCalled) {
  gProgramEntryCalls = 0;
  ASSERT_NE(GetProcAddress(GetModuleHandleW(nullptr), "Pay"), nullptr);  // the trap is armed
  EXPECT_EQ(IqiyiPay(manager_, "1.00", "o", "o"), kIqiyiEntryMissing);
  EXPECT_EQ(IqiyiStartGame(manager_), kIqiyiEntryMissing);
  EXPECT_EQ(IqiyiActivate(manager_), kIqiyiEntryMissing);
  EXPECT_EQ(gProgramEntryCalls, 0);
}

TEST(IqiyiLoader, LoadsTheFileBesideTheProgramOnce) {
  IqiyiLoader loader;
  // The loader looks for iqiyi_clientgame_sdk.dll in the folder of the given program path.
  ASSERT_TRUE(loader.LoadIqiyiDllForProgram(FakeChannelPath(L"iqiyi", L"game.exe")));
  EXPECT_TRUE(loader.IsLoaded());
  // Already loaded: true without looking at the (now wrong) folder.
  EXPECT_TRUE(loader.LoadIqiyiDllForProgram(FakeChannelPath(L"missing", L"game.exe")));
}

// The x86 build makes LoadLibrary fail, and the Windows error code 193 is written into the text. A
// missing file gets its own fixed text instead.
TEST(IqiyiLoader, FailuresKeepTheirErrorText) {
  struct Case {
    std::wstring programPath;
    std::string error;
  } cases[] = {
      {FakeChannelPath(L"missing", L"game.exe"), "LoadLibrary失败，文件不存在！"},
      {FakeChannelPath(L"iqiyi_x86", L"game.exe"), "LoadLibrary失败，错误代码: 193"},
      // No backslash: the program path itself + "\iqiyi_clientgame_sdk.dll".
      {L"no-such-game.exe", "LoadLibrary失败，文件不存在！"},
  };
  for (const auto& c : cases) {
    IqiyiLoader loader;
    EXPECT_FALSE(loader.LoadIqiyiDllForProgram(c.programPath));
    EXPECT_FALSE(loader.IsLoaded());
    EXPECT_EQ(loader.LastError(), c.error);
  }
}

TEST(IqiyiLoader, AnUnknownProgramPathLooksNowhere) {
  // Without the program's path the file name alone is "\iqiyi_clientgame_sdk.dll":
  // the root of the current directory's drive, which is not the program folder.
  TempFolder folder;
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  // The current directory decides which drive root "\iqiyi_clientgame_sdk.dll" names, so moving
  // into the temp folder puts that root on the temp folder's drive.
  ASSERT_TRUE(SetCurrentDirectoryW(folder.path().c_str()));
  wchar_t planted[MAX_PATH] = {};
  GetFullPathNameW(L"\\iqiyi_clientgame_sdk.dll", MAX_PATH, planted, nullptr);
  // bFailIfExists is TRUE, so a file already at the root is never overwritten and the test skips
  // instead.
  const bool plantedOk = CopyFileW(FakeChannelPath(L"iqiyi", L"iqiyi_clientgame_sdk.dll").c_str(), planted, TRUE);
  {
    IqiyiLoader loader;
    if (plantedOk) {
      EXPECT_FALSE(loader.LoadIqiyiDllForProgram(L""));
      EXPECT_FALSE(loader.IsLoaded());
      EXPECT_EQ(loader.LastError(), "LoadLibrary失败，文件不存在！");
    }
  }
  // Deletes only the copy this test planted.
  if (plantedOk) DeleteFileW(planted);
  // The directory is restored before any skip, so later tests run in the original folder.
  SetCurrentDirectoryW(previous);
  if (!plantedOk) GTEST_SKIP() << "the drive root cannot be written here";
}

}  // namespace
