/*
 * Tests binding to the game engine library, using the build's fake engine libraries. Each call
 * into a fake adds a line to the FakeRecord file, and environment variables decide what the fake
 * answers. UseEngine must set the library path before InitializeGameEngine is called. TearDown
 * clears the global binding, the interface pointer and the path, so each test starts with no
 * engine loaded. The tests cover initialisation, the parameter reads, and release.
 */
#include "channels/game_engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_channels.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// rfind(start, 0) == 0 is a prefix test, so only lines that begin with start are counted.
size_t CountLines(const std::vector<std::string>& lines, const std::string& start) {
  size_t n = 0;
  for (const auto& line : lines) n += line.rfind(start, 0) == 0;
  return n;
}

class GameEngineTest : public ::testing::Test {
 protected:
  void UseEngine(const wchar_t* variant) {
    GameEngineDllFilePath() = FakeChannelPath(variant, L"360GameEngine64.dll");
  }
  // The global binding is cleared field by field, so whatever state a test stopped in, the next
  // test's InitializeGameEngine starts from nothing.
  void TearDown() override {
    DllBase::C360GameEngineHelper& binding = GameEngineBinding();
    binding.m_hModule.reset();
    binding.m_pfnInit = nullptr;
    binding.m_pfnGetInterface = nullptr;
    binding.m_pfnRelease = nullptr;
    binding.m_bInitialized = false;
    GameEngineInterface() = nullptr;
    GameEngineDllFilePath().clear();
    if (window_ != nullptr) DestroyWindow(window_);
  }
  HWND OwnWindow() {
    // The window belongs to this process, so the record line's window_pid and self_pid are the
    // same id.
    window_ = CreateWindowExW(0, L"STATIC", L"game", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    return window_;
  }
  FakeRecord record_;
  HWND window_ = nullptr;
};

TEST_F(GameEngineTest, InitPassesKeyModeTwoAndTheWindowThenHoldsTheInterface) {
  UseEngine(L"engine");
  ASSERT_TRUE(InitializeGameEngine(OwnWindow(), "Game"));
  const std::string pid = std::to_string(GetCurrentProcessId());
  auto lines = record_.Lines();
  ASSERT_EQ(lines.size(), 2u);
  // The key is passed as given, mode is always 2, and window=1 marks that a window handle was
  // passed.
  EXPECT_THAT(lines[0], HasSubstr("GameEngine_Init gkey=Game mode=2 window=1 window_pid=" + pid + " self_pid=" + pid));
  EXPECT_EQ(lines[1], "GameEngine_GetInterface");
  EXPECT_TRUE(GameEngineBinding().m_bInitialized);
  EXPECT_NE(GameEngineInterface(), nullptr);
}

TEST_F(GameEngineTest, ParamsFollowTheSizeThenValueProtocol) {
  UseEngine(L"engine");
  ASSERT_TRUE(InitializeGameEngine(nullptr, "g"));
  struct Case {
    const char* name;
    const wchar_t* exts;  // nullptr: unavailable
    const wchar_t* skey;
    const wchar_t* failRead;
    std::string expectedExts, expectedSkey;
  } cases[] = {
      {"both", L"game_id=1,server_id=2", L"k9", nullptr, "game_id=1,server_id=2", "k9"},
      {"skey unavailable keeps exts", L"a=1", nullptr, nullptr, "a=1", ""},
      {"exts unavailable", nullptr, L"k9", nullptr, "", ""},
      {"second call fails", L"a=1", L"k9", L"1", "", ""},
  };
  // One engine stays loaded across all cases. A null value deletes the variable, which makes the
  // fake report that value as unavailable.
  for (const auto& c : cases) {
    SetEnvironmentVariableW(L"FAKE_ENGINE_EXTS", c.exts);
    SetEnvironmentVariableW(L"FAKE_ENGINE_SKEY", c.skey);
    SetEnvironmentVariableW(L"FAKE_ENGINE_FAIL_READ", c.failRead);
    GameEngineParams params = GetGameEngineParams();
    EXPECT_EQ(params.exts, c.expectedExts) << c.name;
    EXPECT_EQ(params.skey, c.expectedSkey) << c.name;
  }
  // The variables are cleared so that later tests start without them.
  SetEnvironmentVariableW(L"FAKE_ENGINE_EXTS", nullptr);
  SetEnvironmentVariableW(L"FAKE_ENGINE_SKEY", nullptr);
  SetEnvironmentVariableW(L"FAKE_ENGINE_FAIL_READ", nullptr);
  // skey is asked for only once exts was read: twice, once, never, never.
  EXPECT_EQ(CountLines(record_.Lines(), "GetParam name=skey"), 3u);
  // The parameter reads never call into the fake's reserved slot.
  EXPECT_EQ(CountLines(record_.Lines(), "engine reserved slot called"), 0u);
}

TEST_F(GameEngineTest, AValueFilledToTheBufferEndIsReadNoFurther) {
  UseEngine(L"engine");
  ASSERT_TRUE(InitializeGameEngine(nullptr, "g"));
  ScopedEnv exts(L"FAKE_ENGINE_EXTS", L"abc");
  // This makes the fake fill the whole buffer it announced, with no terminating null.
  ScopedEnv unterminated(L"FAKE_ENGINE_UNTERMINATED", L"1");
  EXPECT_EQ(GetGameEngineParams().exts, "xxxx");  // the 4 bytes announced, no more
}

TEST_F(GameEngineTest, EngineWithoutInterfaceFailsButStaysInitialisedForRelease) {
  UseEngine(L"engine_no_interface");
  // Init fails here, but the flag stays set, so ReleaseGameEngine still calls GameEngine_Release
  // once.
  EXPECT_FALSE(InitializeGameEngine(nullptr, "g"));
  EXPECT_TRUE(GameEngineBinding().m_bInitialized);
  EXPECT_EQ(GetGameEngineParams().exts, "");
  ReleaseGameEngine();
  EXPECT_EQ(CountLines(record_.Lines(), "GameEngine_Release"), 1u);
}

TEST_F(GameEngineTest, WithoutInitEntryNothingIsCalled) {
  UseEngine(L"engine_no_init");
  // Without an Init export nothing in the library is called, the flag stays false and the record
  // file stays empty.
  EXPECT_FALSE(InitializeGameEngine(nullptr, "g"));
  EXPECT_FALSE(GameEngineBinding().m_bInitialized);
  EXPECT_THAT(record_.Lines(), IsEmpty());
}

TEST_F(GameEngineTest, ReleaseForgetsLibraryInterfaceAndFlagAndASecondReleaseIsHarmless) {
  UseEngine(L"engine");
  ASSERT_TRUE(InitializeGameEngine(nullptr, "g"));
  ReleaseGameEngine();
  const DllBase::C360GameEngineHelper& binding = GameEngineBinding();
  EXPECT_FALSE(binding.m_hModule);
  EXPECT_EQ(binding.m_pfnInit, nullptr);
  EXPECT_EQ(binding.m_pfnGetInterface, nullptr);
  EXPECT_EQ(binding.m_pfnRelease, nullptr);
  EXPECT_FALSE(binding.m_bInitialized);
  EXPECT_EQ(GameEngineInterface(), nullptr);
  // A null module handle for the full path shows that the library was unloaded.
  EXPECT_EQ(GetModuleHandleW(FakeChannelPath(L"engine", L"360GameEngine64.dll").c_str()), nullptr);

  // No call reaches the unloaded engine any more.
  ScopedEnv exts(L"FAKE_ENGINE_EXTS", L"a=1");
  EXPECT_EQ(GetGameEngineParams().exts, "");
  // The second release adds no line: the record still holds only the three calls listed below.
  ReleaseGameEngine();
  EXPECT_THAT(record_.Lines(), ElementsAre(HasSubstr("GameEngine_Init"), "GameEngine_GetInterface",
                                           "GameEngine_Release"));
}

TEST_F(GameEngineTest, OnlyAFullPathIsLoaded) {
  // A relative name would be found in the current directory.
  wchar_t previous[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, previous);
  std::wstring folder = FakeChannelPath(L"engine", L"");
  ASSERT_TRUE(SetCurrentDirectoryW(folder.c_str()));
  // A bare file name is refused even though the file sits in the current directory.
  GameEngineDllFilePath() = L"360GameEngine64.dll";
  EXPECT_FALSE(InitializeGameEngine(nullptr, "g"));
  // The directory is restored before the remaining checks run.
  SetCurrentDirectoryW(previous);
  EXPECT_FALSE(GameEngineBinding().m_hModule);
  EXPECT_THAT(record_.Lines(), IsEmpty());
}

// The expected name is the test program's own file name without ".exe".
TEST(GetExeBaseName, IsTheProgramNameWithoutExe) { EXPECT_EQ(GetExeBaseName(), "sdk_tests"); }

}  // namespace
