/*
 * Tests the parts of the page-to-launcher bridge that need no window. ReadBridgeRequest maps a
 * JSON request text to a function entry that carries a window message and a log text.
 * IsPageOfOrigin decides which page addresses may use the bridge, and MayOpenInBrowser decides
 * which addresses may open outside the launcher. OpenGameRequests keeps open_game texts behind
 * numeric cookies, and a posted message carries only that cookie. The static asserts pin the
 * numeric values of the launcher's messages, timers and menu id.
 */
#include "page/bridge_request.h"

#include <set>

#include <gtest/gtest.h>

#include "core/launcher_messages.h"
#include "page/open_game_requests.h"
#include "page/url_rules.h"

namespace {

// Only the exact key "funcation_name" with a string value that exactly matches one of the four
// known names yields an entry. Another key spelling, another letter case, a trailing blank, an
// array or number value, an unknown name, text that is not a JSON object, and empty text all give
// null.
TEST(BridgeRequest, FunctionNamesAndTheirMessages) {
  struct Case {
    const char* text;
    unsigned message;  // 0: nothing happens
    const char* logText;
  } cases[] = {
      {R"({"funcation_name":"min_wnd"})", 0x469, "min_wnd call"},
      {R"({"funcation_name":"close_wnd"})", 0x46A, "close_wnd call"},
      {R"({"funcation_name":"open_game","token":"t","tcext":"e"})", 0x46B, "open_game call"},
      {R"({"funcation_name":"wnd_mousemove"})", 0x46C, "wnd_mousemove call"},
      // nothing happens for these
      {R"({"function_name":"min_wnd"})", 0, nullptr},
      {R"({"funcation_name":"Min_Wnd"})", 0, nullptr},
      {R"({"funcation_name":"min_wnd "})", 0, nullptr},
      {R"({"funcation_name":["min_wnd"]})", 0, nullptr},
      {R"({"funcation_name":1})", 0, nullptr},
      {R"({"funcation_name":"show_wnd"})", 0, nullptr},
      {"min_wnd", 0, nullptr},
      {"[1]", 0, nullptr},
      {R"(["funcation_name","min_wnd"])", 0, nullptr},
      {"42", 0, nullptr},  // a number the page passed, turned into its text
      {"", 0, nullptr},
  };
  for (const Case& c : cases) {
    const BridgeFunction* function = ReadBridgeRequest(c.text);
    // Cases that expect nothing only check for null and skip the rest, so their logText is never
    // read.
    if (c.message == 0) {
      EXPECT_EQ(function, nullptr) << c.text;
      continue;
    }
    ASSERT_NE(function, nullptr) << c.text;
    EXPECT_EQ(function->message, c.message) << c.text;
    EXPECT_STREQ(function->logText, c.logText);
  }
  // Five thousand open brackets make the reader fail, and ReadBridgeRequest must turn that failure
  // into null rather than let it escape.
  EXPECT_EQ(ReadBridgeRequest(std::string(5000, '[')), nullptr);  // the reader throws on such depth
}

// The scheme, host and effective port must all match, in any letter case. An explicit :443 equals
// the https default, and a bare origin or a fragment still matches. A longer or prefixed host,
// user-info before '@', backslashes, non-web schemes and empty text are refused.
TEST(UrlRules, BridgeOnlyForPagesOfTheConfiguredOrigin) {
  const std::wstring origin = L"https://game.tarno.example";
  struct Case {
    const wchar_t* url;
    bool allowed;
  } cases[] = {
      {L"https://game.tarno.example/client/index/mirn?token=t", true},
      {L"HTTPS://Game.Tarno.Example/", true},
      {L"https://game.tarno.example:443/x", true},
      {L"https://game.tarno.example", true},
      {L"https://game.tarno.example#top", true},
      {L"http://game.tarno.example/", false},  // another scheme
      {L"https://game.tarno.example:8443/", false},
      {L"https://game.tarno.example.evil.test/", false},
      {L"https://evil.test/game.tarno.example", false},
      {L"https://game.tarno.example@evil.test/", false},
      {L"https://evil.test\\@game.tarno.example/", false},
      {L"https://evil.test\\game.tarno.example", false},
      {L"https://xgame.tarno.example/", false},
      {L"about:blank", false},
      {L"file:///C:/game.tarno.example/index.html", false},
      {L"res://ieframe.dll/dnserror.htm#https://game.tarno.example/", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPageOfOrigin(c.url, origin), c.allowed) << c.url;

  // Port defaulting works both ways: here the origin spells :80 while the page omits it. An origin
  // text that does not parse refuses every page.
  EXPECT_TRUE(IsPageOfOrigin(L"http://127.0.0.1:9/client/index/mirn", L"http://127.0.0.1:9"));
  EXPECT_TRUE(IsPageOfOrigin(L"http://127.0.0.1/a", L"http://127.0.0.1:80"));
  EXPECT_FALSE(IsPageOfOrigin(L"http://127.0.0.1:8/a", L"http://127.0.0.1:9"));
  EXPECT_FALSE(IsPageOfOrigin(L"http://127.0.0.1:9/a", L"not an origin"));
}

// Only an address whose scheme is exactly http or https, in any case, opens outside. A leading
// blank, a look-alike scheme, drive paths, UNC paths and custom protocols are refused.
TEST(UrlRules, NewWindowsOpenOnlyHttpAndHttps) {
  struct Case {
    const wchar_t* url;
    bool opened;
  } cases[] = {
      {L"http://example.test/help", true},
      {L"https://example.test/pay?x=1", true},
      {L"HTTPS://EXAMPLE.TEST/", true},
      {L"file:///C:/Windows/System32/calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"qqgameprotocol:///x", false},
      {L"ms-settings:", false},
      {L"C:\\Windows\\notepad.exe", false},
      {L"\\\\server\\share\\x.exe", false},
      {L" http://example.test/", false},
      {L"httpx://example.test/", false},
      {L"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(MayOpenInBrowser(c.url), c.opened) << c.url;
}

// Add returns a nonzero cookie that differs per request. Take returns the text once and removes
// it, so zero, an unknown number or a cookie already taken gives nullopt.
TEST(OpenGameRequests, OnlyTheCookieOfAKeptRequestFindsIt) {
  OpenGameRequests requests;
  const uintptr_t first = requests.Add("{\"token\":\"a\"}");
  const uintptr_t second = requests.Add("{\"token\":\"b\"}");
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second);
  EXPECT_EQ(requests.Take(0), std::nullopt);
  EXPECT_EQ(requests.Take(0xDEADBEEF), std::nullopt);  // a made-up parameter
  EXPECT_EQ(requests.Take(second), "{\"token\":\"b\"}");
  EXPECT_EQ(requests.Take(second), std::nullopt);  // taken once
  EXPECT_EQ(requests.Take(first), "{\"token\":\"a\"}");
  EXPECT_EQ(requests.size(), 0u);
}

// Eight fresh lists each give their first cookie. Some equal values by chance are tolerated; the
// test fails only if all eight agree.
TEST(OpenGameRequests, EachListStartsAtARandomCookie) {
  std::set<uintptr_t> firsts;
  for (int i = 0; i < 8; ++i) firsts.insert(OpenGameRequests().Add("{}"));
  EXPECT_GT(firsts.size(), 1u);  // a fixed start would give one cookie
}

// Adding kCapacity + 1 texts keeps size at kCapacity and evicts only the first, "0". The last one,
// whose text is the decimal value of kCapacity, can still be taken.
TEST(OpenGameRequests, BoundedByDroppingTheOldest) {
  OpenGameRequests requests;
  const uintptr_t oldest = requests.Add("0");
  uintptr_t newest = 0;
  for (size_t i = 1; i <= OpenGameRequests::kCapacity; ++i) newest = requests.Add(std::to_string(i));
  EXPECT_EQ(requests.size(), OpenGameRequests::kCapacity);
  EXPECT_EQ(requests.Take(oldest), std::nullopt);
  EXPECT_EQ(requests.Take(newest), std::to_string(OpenGameRequests::kCapacity));
}

// The numbers other programs and pages rely on.
static_assert(TIMER_DOWNLOAD_DOTS == 0x464 && WM_TRAY_NOTIFY == 0x466 && WM_WEB_LOADED == 0x468);
static_assert(WM_WEB_MIN_WND == 0x469 && WM_WEB_CLOSE_WND == 0x46A && WM_WEB_OPEN_GAME == 0x46B);
static_assert(WM_WEB_WND_MOUSEMOVE == 0x46C && WM_SHOW_MAIN_WND == 0x46D && WM_UNPACK_DONE == 0x46E);
static_assert(WM_DOWNLOAD_DONE == 0x46F && WM_DOWNLOAD_PROGRESS == 0x470 && WM_WEB_NAVIGATE_ERROR == 0x471);
// The game-start, popup, timer and menu values lie outside the 0x464..0x471 run, so each is pinned
// on its own; renumbering any of them still compiles but breaks whoever posts the number.
static_assert(WM_GAME_START_FAILED == 0x543 && WM_GAME_TYPEMODE_START == 0x544);
static_assert(WM_REGISTER_POPUP == 0x658 && WM_SHAKE_POPUP == 0x659 && TIMER_SHAKE == 10 && IDM_EXIT == 16);

}  // namespace
