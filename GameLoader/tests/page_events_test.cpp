/*
 * Tests the script bridge that pages call and the handler for browser events. CallCppFunc parses
 * the page's JSON and answers "{}" in every case shown; it posts the owner window the message for
 * the function named under the key "funcation_name", but only for pages served from
 * GamePageOrigin. Open-game requests are kept in OpenGameRequests and fetched with the wParam of
 * the posted message. PageEvents turns document completion, navigation errors and new-window
 * requests into posted messages or calls to its open callback.
 */
#include "page/script_bridge.h"

#include <gtest/gtest.h>

#include "core/launcher_messages.h"
#include "page/game_page.h"
#include "launcher_test_support.h"

namespace {

using Messages = std::vector<std::pair<UINT, WPARAM>>;

class Bridge : public testing::Test {
 protected:
  // A page under the game origin, so the bridge serves it.
  std::wstring pageUrl_ = GamePageOrigin() + L"/client/index/mirn?fileparam=&token=t";
  MessageRecorder owner_;
  OpenGameRequests requests_;
};

TEST_F(Bridge, PostsTheFunctionsMessageAndAnswersNothing) {
  EXPECT_EQ(CallCppFunc(owner_.window(), L"{\"funcation_name\":\"min_wnd\"}", pageUrl_, requests_), L"{}");
  EXPECT_EQ(CallCppFunc(owner_.window(), L"{\"funcation_name\":\"close_wnd\"}", pageUrl_, requests_), L"{}");
  // Only the key spelled "funcation_name" is read, so this call and the array below post nothing.
  EXPECT_EQ(CallCppFunc(owner_.window(), L"{\"function_name\":\"min_wnd\"}", pageUrl_, requests_), L"{}");
  EXPECT_EQ(CallCppFunc(owner_.window(), L"[1]", pageUrl_, requests_), L"{}");
  EXPECT_EQ(owner_.Take(), (Messages{{WM_WEB_MIN_WND, 0}, {WM_WEB_CLOSE_WND, 0}}));
}

TEST_F(Bridge, PagesOfAnotherOriginAreNotServed) {
  // Other hosts, about:blank, an empty URL and a loopback address are all refused.
  for (const wchar_t* url : {L"https://evil.test/", L"about:blank", L"", L"http://127.0.0.1:10/"}) {
    EXPECT_EQ(CallCppFunc(owner_.window(), L"{\"funcation_name\":\"open_game\",\"token\":\"x\"}", url, requests_),
              L"{}");
  }
  EXPECT_EQ(owner_.Take(), Messages{});
  EXPECT_EQ(requests_.size(), 0u);
}

TEST_F(Bridge, OpenGameRequestTravelsByCookie) {
  const std::wstring request = L"{\"funcation_name\":\"open_game\",\"token\":\"page\",\"tcext\":\"e\",\"x\":1}";
  CallCppFunc(owner_.window(), request, pageUrl_, requests_);
  const Messages messages = owner_.Take();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].first, WM_WEB_OPEN_GAME);
  // A wParam that did not come from the posted message finds no request.
  EXPECT_EQ(TakeOpenGameRequest(requests_, 0x12345678), std::nullopt);  // posted by someone else
  EXPECT_EQ(TakeOpenGameRequest(requests_, messages[0].second),
            "{\"funcation_name\":\"open_game\",\"token\":\"page\",\"tcext\":\"e\",\"x\":1}");
  // Each request can be taken only once.
  EXPECT_EQ(TakeOpenGameRequest(requests_, messages[0].second), std::nullopt);
}

class Events : public testing::Test {
 protected:
  // Only vt and lVal are set; for VT_BSTR the caller fills bstrVal afterwards.
  VARIANT Status(VARTYPE type, LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = type;
    v.lVal = value;
    return v;
  }

  MessageRecorder owner_;
  std::vector<std::wstring> opened_;
  PageEvents events_{owner_.window(), [this](const std::wstring& url) { opened_.push_back(url); }};
};

TEST_F(Events, EveryCompletedDocumentIsReported) {
  // Each call posts one WM_WEB_LOADED, so every completed frame is reported.
  for (int frame = 0; frame < 3; ++frame) events_.DocumentComplete();
  EXPECT_EQ(owner_.Take(), (Messages{{WM_WEB_LOADED, 0}, {WM_WEB_LOADED, 0}, {WM_WEB_LOADED, 0}}));
}

TEST_F(Events, OnlyAnUnreachableServerIsANavigationError) {
  // A different status code, a string status and a null pointer are all ignored.
  VARIANT other = Status(VT_I4, static_cast<LONG>(0x800C0008));
  events_.NavigateError(&other);
  VARIANT text = Status(VT_BSTR, 0);
  text.bstrVal = nullptr;
  events_.NavigateError(&text);
  events_.NavigateError(nullptr);
  events_.DocumentComplete();
  EXPECT_EQ(owner_.Take(), (Messages{{WM_WEB_LOADED, 0}}));
  EXPECT_FALSE(events_.navigationFailed());

  VARIANT notFound = Status(VT_I4, static_cast<LONG>(0x800C0005));
  events_.NavigateError(&notFound);
  VARIANT byReference;
  VariantInit(&byReference);
  byReference.vt = VT_BYREF | VT_VARIANT;
  // A status passed by reference is followed to the variant it points to.
  byReference.pvarVal = &notFound;
  events_.NavigateError(&byReference);  // once per failing frame
  events_.DocumentComplete();           // never again after a failure
  EXPECT_EQ(owner_.Take(), (Messages{{WM_WEB_NAVIGATE_ERROR, 0}, {WM_WEB_NAVIGATE_ERROR, 0}}));
  EXPECT_TRUE(events_.navigationFailed());
}

TEST_F(Events, NewWindowsAlwaysCancelledAndOnlyWebAddressesOpened) {
  for (const wchar_t* url : {L"https://example.test/help", L"file:///C:/x.exe", L"javascript:alert(1)",
                             L"http://example.test/", L"qqgameprotocol:///x"}) {
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // cancel is set in every case, so the browser itself never opens a window.
    events_.NewWindow3(&cancel, url);
    EXPECT_EQ(cancel, VARIANT_TRUE) << url;
  }
  // Only the http and https addresses reach the callback, in the order given.
  EXPECT_EQ(opened_, (std::vector<std::wstring>{L"https://example.test/help", L"http://example.test/"}));
  EXPECT_EQ(owner_.Take(), Messages{});
}

}  // namespace
