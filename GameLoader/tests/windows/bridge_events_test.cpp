// The game page's ways into the launcher (the test build's page origin is
// http://127.0.0.1:9): window.external.g_callCppFunc and the
// browser's events, injected through the control's dispatch interface (no
// page runs under Wine).
#include <gtest/gtest.h>

#include "core/launcher_messages.h"
#include "page/open_game_requests.h"
#include "window_test_support.h"
#include "windows/browser_events.h"
#include "windows/ie_browser.h"

namespace {

// A MessageRecorder window receives what IeBrowser posts. The page address source returns page_,
// so a test changes the calling page just by assigning page_. recorder_ and requests_ are declared
// before browser_, which takes both in its initialiser.
class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PrepareUiThread();
    browser_.SetPageAddressSource([this] { return page_; });
  }
  // The bridge posts rather than sends, so the queue is pumped before the recorder's list is read.
  std::vector<UINT> Posted() {
    PumpFor(30);
    return recorder_.Numbers();
  }

  MessageRecorder recorder_;
  OpenGameRequests requests_;
  IeBrowser browser_{recorder_.hwnd(), requests_};
  std::wstring page_ = L"http://127.0.0.1:9/client/index/mirn?fileparam=&token=t";
};

// Each call returns S_OK and posts exactly one message with wParam 0. The recorder is cleared
// between cases so earlier messages are not counted.
TEST_F(BridgeTest, EachFunctionPostsItsMessage) {
  const struct {
    const wchar_t* name;
    UINT message;
  } cases[] = {
      {L"min_wnd", WM_WEB_MIN_WND},
      {L"close_wnd", WM_WEB_CLOSE_WND},
      {L"wnd_mousemove", WM_WEB_WND_MOUSEMOVE},
  };
  for (const auto& c : cases) {
    recorder_.Clear();
    EXPECT_EQ(S_OK, CallBridgeText(browser_, std::wstring(L"{\"funcation_name\":\"") + c.name + L"\"}"));
    EXPECT_EQ(Posted(), std::vector<UINT>{c.message}) << c.name;
    EXPECT_EQ(recorder_.messages()[0].wParam, 0u);
  }
}

// open_game puts only a cookie in wParam; the whole JSON text, unchanged, waits in requests_ and
// can be taken once.
TEST_F(BridgeTest, OpenGameQueuesTheWholeTextAndPostsOnlyItsCookie) {
  const std::wstring text = L"{\"funcation_name\":\"open_game\",\"token\":\"abc\",\"tcext\":\"x y\"}";
  EXPECT_EQ(S_OK, CallBridgeText(browser_, text));
  ASSERT_EQ(Posted(), std::vector<UINT>{WM_WEB_OPEN_GAME});
  const WPARAM cookie = recorder_.messages()[0].wParam;
  EXPECT_NE(cookie, 0u);
  EXPECT_EQ(requests_.Take(cookie), std::optional<std::string>("{\"funcation_name\":\"open_game\",\"token\":\"abc\",\"tcext\":\"x y\"}"));
  EXPECT_EQ(requests_.Take(cookie), std::nullopt);
}

// Bad texts and non-string arguments, such as an integer or a null, still return S_OK to the page,
// but nothing is posted and nothing is queued.
TEST_F(BridgeTest, RequestsThatNameNoFunctionDoNothing) {
  for (const wchar_t* text : {L"{\"function_name\":\"min_wnd\"}", L"{\"funcation_name\":\"Min_Wnd\"}",
                              L"{\"funcation_name\":[\"min_wnd\"]}", L"not json", L"[1]", L"5", L""}) {
    EXPECT_EQ(S_OK, CallBridgeText(browser_, text)) << text;
  }
  VARIANT number;
  number.vt = VT_I4;
  number.lVal = 7;
  EXPECT_EQ(S_OK, CallBridge(browser_, number));
  VARIANT null;
  null.vt = VT_NULL;
  EXPECT_EQ(S_OK, CallBridge(browser_, null));
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(requests_.size(), 0u);
}

// GetIDsOfNames maps the exact name to DISPID_CALLCPPFUNC. Invoke leaves the result VT_EMPTY and
// does not change the caller's BSTR, which the test frees itself.
TEST_F(BridgeTest, TheCallGivesThePageNoValue) {
  LPOLESTR name = const_cast<LPOLESTR>(L"g_callCppFunc");
  DISPID id = 0;
  ASSERT_EQ(S_OK, browser_.GetIDsOfNames(IID_NULL, &name, 1, 0, &id));
  EXPECT_EQ(id, DISPID_CALLCPPFUNC);
  VARIANT arg;
  arg.vt = VT_BSTR;
  arg.bstrVal = SysAllocString(L"{\"funcation_name\":\"min_wnd\"}");
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  EXPECT_EQ(S_OK, browser_.Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr));
  EXPECT_EQ(result.vt, VT_EMPTY);
  // The page's own argument is left as it was.
  EXPECT_EQ(arg.vt, VT_BSTR);
  EXPECT_STREQ(arg.bstrVal, L"{\"funcation_name\":\"min_wnd\"}");
  VariantClear(&arg);
}

// Name lookup is case-sensitive. An unknown name gives DISP_E_UNKNOWNNAME with every requested id
// set to DISPID_UNKNOWN, including the one for "x". Zero or two arguments give
// DISP_E_MEMBERNOTFOUND.
TEST_F(BridgeTest, OtherNamesAndArgumentCountsFail) {
  for (const wchar_t* other : {L"g_callcppfunc", L"g_callCppFunc2", L"close"}) {
    LPOLESTR names[2] = {const_cast<LPOLESTR>(other), const_cast<LPOLESTR>(L"x")};
    DISPID ids[2] = {5, 5};
    EXPECT_EQ(DISP_E_UNKNOWNNAME, browser_.GetIDsOfNames(IID_NULL, names, 2, 0, ids)) << other;
    EXPECT_EQ(ids[0], DISPID_UNKNOWN);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  }
  VARIANT args[2];
  for (VARIANT& a : args) {
    a.vt = VT_BSTR;
    a.bstrVal = SysAllocString(L"{\"funcation_name\":\"min_wnd\"}");
  }
  for (UINT count : {0u, 2u}) {
    DISPPARAMS params{args, nullptr, count, 0};
    EXPECT_EQ(DISP_E_MEMBERNOTFOUND,
              browser_.Invoke(DISPID_CALLCPPFUNC, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr))
        << count;
  }
  for (VARIANT& a : args) VariantClear(&a);
  EXPECT_TRUE(Posted().empty());
}

// Each foreign page (another host, scheme or port, user-info, about:blank, a file page or empty
// text) still gets S_OK, but nothing is posted or queued. Afterwards, an upper-case scheme with
// another path on the configured origin is answered.
TEST_F(BridgeTest, PagesOfAnotherOriginAreNotAnswered) {
  for (const wchar_t* page : {L"http://127.0.0.2:9/client/index/mirn", L"https://127.0.0.1:9/client/index/mirn",
                              L"http://127.0.0.1:10/", L"http://127.0.0.1:9@evil.example/", L"about:blank",
                              L"file:///C:/page.html", L""}) {
    page_ = page;
    EXPECT_EQ(S_OK, CallBridgeText(browser_, L"{\"funcation_name\":\"open_game\",\"token\":\"t\"}")) << page;
  }
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(requests_.size(), 0u);
  page_ = L"HTTP://127.0.0.1:9/other/path?q";
  CallBridgeText(browser_, L"{\"funcation_name\":\"close_wnd\"}");
  EXPECT_EQ(Posted(), std::vector<UINT>{WM_WEB_CLOSE_WND});
}

// events_ is declared in the derived class, so it is destroyed before browser_. TearDown therefore
// removes the handler from the browser first, so the browser no longer holds the handler when it
// goes.
class EventsTest : public BridgeTest {
 protected:
  void SetUp() override {
    BridgeTest::SetUp();
    browser_.SetWebBrowserEventHandler(&events_);
  }
  void TearDown() override { browser_.SetWebBrowserEventHandler(nullptr); }
  // Builds the VT_I4 status that the navigate-error event carries, holding the given HRESULT.
  static VARIANT Status(HRESULT code) {
    VARIANT status;
    status.vt = VT_I4;
    status.lVal = code;
    return status;
  }

  std::vector<std::wstring> opened_;
  BrowserEvents events_{recorder_.hwnd(), [this](const std::wstring& url) { opened_.push_back(url); }};
};

TEST_F(EventsTest, EveryCompletedDocumentPostsLoaded) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(S_OK, FireDocumentComplete(browser_));
  EXPECT_EQ(Posted(), (std::vector<UINT>{WM_WEB_LOADED, WM_WEB_LOADED, WM_WEB_LOADED}));
}

// This status posts WM_WEB_NAVIGATE_ERROR once and sets NavigationFailed, after which completed
// documents post no WM_WEB_LOADED.
TEST_F(EventsTest, UnreachableServerPostsTheErrorOnceAndSilencesLaterDocuments) {
  FireNavigateError(browser_, Status(static_cast<HRESULT>(0x800C0005)));
  FireDocumentComplete(browser_);
  FireDocumentComplete(browser_);
  EXPECT_EQ(Posted(), std::vector<UINT>{WM_WEB_NAVIGATE_ERROR});
  EXPECT_TRUE(events_.NavigationFailed());
}

// Other numeric codes, and a code given as text, post nothing and do not stop the later
// WM_WEB_LOADED.
TEST_F(EventsTest, OtherNavigationErrorsPostNothing) {
  FireNavigateError(browser_, Status(static_cast<HRESULT>(0x800C0008)));  // what Wine reports
  FireNavigateError(browser_, Status(static_cast<HRESULT>(0x800401E4)));
  VARIANT text;
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(L"-2146697211");
  FireNavigateError(browser_, text);
  VariantClear(&text);
  EXPECT_TRUE(Posted().empty());
  FireDocumentComplete(browser_);
  EXPECT_EQ(Posted(), std::vector<UINT>{WM_WEB_LOADED});
}

// The event returns VARIANT_TRUE for every address. Only http and https addresses reach the open
// callback, unchanged, and nothing is posted to the window.
TEST_F(EventsTest, NewWindowsOpenOnlyWebAddressesOutside) {
  const struct {
    const wchar_t* url;
    bool opened;
  } cases[] = {
      {L"http://127.0.0.1:9/help", true},
      {L"HTTPS://127.0.0.1/pay?x=1", true},
      {L"file:///C:/windows/system32/calc.exe", false},
      {L"javascript:alert(1)", false},
      {L"C:\\windows\\notepad.exe", false},
      {L"ms-settings:privacy", false},
      {L"", false},
  };
  for (const auto& c : cases) {
    opened_.clear();
    EXPECT_EQ(FireNewWindow3(browser_, c.url), VARIANT_TRUE) << c.url;
    EXPECT_EQ(opened_.size(), c.opened ? 1u : 0u) << c.url;
    if (c.opened) {
      EXPECT_EQ(opened_[0], c.url);
    }
  }
  EXPECT_TRUE(Posted().empty());
}

}  // namespace
