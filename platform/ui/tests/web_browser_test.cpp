// The embedded browser as both windows use it: hosted in place, its events
// decoded to a handler, its external object, a derived script bridge, and the
// teardown. Under Wine no page loads, so events are injected through the
// site's IDispatch the way the browser delivers them.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>
#include <exdispid.h>
#include <mshtmhst.h>

#include "test_windows.h"
#include "ui/com_types.h"
#include "ui/container.h"

namespace {

using ui::ComPtr;

// Records each event as a text line in arrival order. It answers cancel for errors and new
// windows, so tests can check both the decoding and that the answer gets back to the caller.
struct RecordingHandler : ui::BrowserEventHandler {
  void NavigateError(IDispatch*, VARIANT* url, VARIANT*, VARIANT* status, VARIANT_BOOL* cancel) override {
    // A missing or non-string url becomes empty and a non-VT_I4 status becomes 0, so a malformed
    // call still leaves a visible record.
    events.push_back(L"error:" + std::wstring(url && url->vt == VT_BSTR ? url->bstrVal : L"") + L":" +
                     std::to_wstring(status && status->vt == VT_I4 ? status->lVal : 0));
    *cancel = VARIANT_TRUE;
  }
  void DocumentComplete(IDispatch*, VARIANT* url) override {
    events.push_back(L"complete:" + std::wstring(url && url->vt == VT_BSTR ? url->bstrVal : L""));
  }
  void NewWindow3(IDispatch** window, VARIANT_BOOL* cancel, DWORD flags, BSTR, BSTR url) override {
    // The flags are appended in decimal; the test's value of 6 shows up as ":6".
    events.push_back(L"new:" + std::wstring(url ? url : L"") + L":" + std::to_wstring(flags));
    *cancel = VARIANT_TRUE;
  }
  std::vector<std::wstring> events;
};

// Arguments are given first to last and stored last first, as the browser does.
HRESULT Fire(IDispatch* target, DISPID id, std::vector<VARIANT> args) {
  // params points into reversed, which stays alive until Invoke returns. No named arguments are
  // passed.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
  // There are no slots for a result, exception info or an argument error.
  return target->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

// Wraps the pointer as VT_VARIANT | VT_BYREF, the form the event decoding accepts for VARIANT*
// parameters such as url and status. The pointee stays owned by the caller.
VARIANT Ref(VARIANT* value) {
  VARIANT v{};
  v.vt = VT_VARIANT | VT_BYREF;
  v.pvarVal = value;
  return v;
}

// Lets the handler's cancel answer be written straight into a local VARIANT_BOOL.
VARIANT BoolRef(VARIANT_BOOL* value) {
  VARIANT v{};
  v.vt = VT_BOOL | VT_BYREF;
  v.pboolVal = value;
  return v;
}

// A VARIANT that carries only its type, used for arguments whose value does not matter, such as
// the unused dispatch argument.
VARIANT Of(VARTYPE type) {
  VARIANT v{};
  v.vt = type;
  return v;
}

class WebBrowserTest : public testing::Test {
 protected:
  // COM is initialised apartment-threaded before the window builds its browsers. TearDown
  // uninitialises it only after the window is gone.
  void SetUp() override {
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    ASSERT_NE(window_.CreateWith(), nullptr);
    // The skin must give controls named "browser" and "bridge" these types. A wrong type makes the
    // dynamic_cast return null, which the asserts below catch.
    browser_ = dynamic_cast<ui::WebBrowserControl*>(window_.FindControl(L"browser"));
    bridge_ = dynamic_cast<BridgeBrowser*>(window_.FindControl(L"bridge"));
    ASSERT_NE(browser_, nullptr);
    ASSERT_NE(bridge_, nullptr);
  }
  void TearDown() override {
    // Some tests destroy the window themselves.
    if (IsWindow(window_)) DestroyWindow(window_);
    CoUninitialize();
  }

  TestWindow window_{L"browser.xml"};
  ui::WebBrowserControl* browser_ = nullptr;
  BridgeBrowser* bridge_ = nullptr;
};

TEST_F(WebBrowserTest, IsHostedInPlaceAndFollowsItsControl) {
  ASSERT_TRUE(browser_->IsCreated());
  const HWND host = browser_->GetHostWindow();
  ASSERT_TRUE(IsWindow(host));
  EXPECT_TRUE(IsChild(window_, host));
  EXPECT_TRUE(IsWindowVisible(host));
  RECT rect{};
  GetWindowRect(host, &rect);
  // Converts the screen rectangle's two points into the parent's client coordinates, so it can be
  // compared with the control's position.
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  const RECT& pos = browser_->GetPos();
  EXPECT_TRUE(EqualRect(&rect, &pos));
  EXPECT_TRUE(browser_->GetWebBrowser2());
  EXPECT_TRUE(browser_->Navigate2(L"about:blank"));

  // The page not shown (a tab page not selected, or hidden itself) hides the window.
  const HWND bridgeHost = bridge_->GetHostWindow();
  ASSERT_TRUE(IsWindow(bridgeHost));
  EXPECT_FALSE(IsWindowVisible(bridgeHost));
  auto* tabs = dynamic_cast<ui::TabLayout*>(window_.FindControl(L"tabs"));
  // Selecting the second page hides the first browser's host and shows the bridge's host.
  tabs->SelectItem(1);
  EXPECT_FALSE(IsWindowVisible(host));
  EXPECT_TRUE(IsWindowVisible(bridgeHost));
  bridge_->SetVisible(false);
  EXPECT_FALSE(IsWindowVisible(bridgeHost));
}

TEST_F(WebBrowserTest, AControlMadeToWaitIsCreatedByItsFirstPage) {
  auto* waiting = dynamic_cast<WaitingBrowser*>(window_.FindControl(L"waiting"));
  ASSERT_NE(waiting, nullptr);
  EXPECT_FALSE(waiting->IsCreated());
  EXPECT_EQ(waiting->GetHostWindow(), nullptr);
  EXPECT_EQ(waiting->GetSiteDispatch(), nullptr);
  EXPECT_FALSE(waiting->GetWebBrowser2());

  // The first navigation creates the object in place, at the control's position.
  EXPECT_TRUE(waiting->Navigate2(L"about:blank"));
  ASSERT_TRUE(waiting->IsCreated());
  const HWND host = waiting->GetHostWindow();
  ASSERT_TRUE(IsWindow(host));
  EXPECT_TRUE(IsChild(window_, host));
  EXPECT_FALSE(IsWindowVisible(host));  // its tab page is not the one shown
  RECT rect{};
  GetWindowRect(host, &rect);
  MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&rect), 2);
  const RECT& pos = waiting->GetPos();
  EXPECT_TRUE(EqualRect(&rect, &pos));
  EXPECT_TRUE(waiting->GetSiteDispatch());
  // Once the object exists, EnsureCreated succeeds without making a new host window.
  EXPECT_TRUE(waiting->EnsureCreated());
  EXPECT_EQ(waiting->GetHostWindow(), host);  // the same object
}

TEST_F(WebBrowserTest, EventsReachTheHandlerDecodedByDispatchId) {
  RecordingHandler handler;
  browser_->SetWebBrowserEventHandler(&handler);
  // The events below are fired straight into this dispatch.
  IDispatch* sink = browser_->GetSiteDispatch();
  ui::Variant url(L"http://127.0.0.1:9/page");
  ui::Variant frame;
  ui::Variant status;
  status.get()->vt = VT_I4;
  // The cast stores the value's bits in a signed LONG. The expected text uses the same cast, so
  // its sign matches.
  status.get()->lVal = static_cast<LONG>(0x800C0005);
  VARIANT_BOOL cancelError = VARIANT_FALSE, cancelWindow = VARIANT_FALSE;
  VARIANT flags = Of(VT_I4);
  flags.lVal = 6;
  VARIANT newUrl = Of(VT_BSTR);
  ui::Bstr newUrlText(L"http://127.0.0.1:9/new");
  newUrl.bstrVal = newUrlText.get();
  IDispatch* newWindow = nullptr;
  VARIANT newWindowRef = Of(VT_DISPATCH | VT_BYREF);
  newWindowRef.ppdispVal = &newWindow;

  // Each list follows the event's own argument order. DocumentComplete takes the dispatch and a
  // by-reference url; NavigateError adds frame, status and cancel; NewWindow3 takes the window
  // pointer, cancel, flags, a context url and the url.
  EXPECT_EQ(Fire(sink, DISPID_DOCUMENTCOMPLETE, {Of(VT_DISPATCH), Ref(url.get())}), S_OK);
  EXPECT_EQ(Fire(sink, DISPID_NAVIGATEERROR,
                 {Of(VT_DISPATCH), Ref(url.get()), Ref(frame.get()), Ref(status.get()), BoolRef(&cancelError)}),
            S_OK);
  EXPECT_EQ(Fire(sink, DISPID_NEWWINDOW3, {newWindowRef, BoolRef(&cancelWindow), flags, Of(VT_BSTR), newUrl}),
            S_OK);
  EXPECT_EQ(handler.events,
            (std::vector<std::wstring>{L"complete:http://127.0.0.1:9/page",
                                       L"error:http://127.0.0.1:9/page:" + std::to_wstring(static_cast<LONG>(0x800C0005)),
                                       L"new:http://127.0.0.1:9/new:6"}));
  EXPECT_EQ(cancelError, VARIANT_TRUE);  // the handler's answers reach the browser
  EXPECT_EQ(cancelWindow, VARIANT_TRUE);

  // Malformed calls are refused before the handler sees them.
  EXPECT_EQ(Fire(sink, DISPID_DOCUMENTCOMPLETE, {Of(VT_DISPATCH)}), DISP_E_BADPARAMCOUNT);
  // Too few arguments and null params both answer DISP_E_BADPARAMCOUNT. An event id the sink does
  // not decode, or an unknown id, answers DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(sink->Invoke(DISPID_DOCUMENTCOMPLETE, IID_NULL, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr),
            DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Fire(sink, DISPID_BEFORENAVIGATE2, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Fire(sink, 1000, {Of(VT_BSTR)}), DISP_E_MEMBERNOTFOUND);
  // None of the refused calls added an event.
  EXPECT_EQ(handler.events.size(), 3u);
  // Cleared before the local handler goes out of scope.
  browser_->SetWebBrowserEventHandler(nullptr);
}

TEST_F(WebBrowserTest, WindowExternalIsTheSiteAndKnowsNoNamesByDefault) {
  // Asks the browser object for IOleObject so the test can reach the site through GetClientSite.
  ComPtr<IOleObject> object = browser_->GetControl<IOleObject>();
  ASSERT_TRUE(object);
  ComPtr<IOleClientSite> site;
  ASSERT_EQ(object->GetClientSite(&site), S_OK);
  ComPtr<IDocHostUIHandler> handler;
  ASSERT_EQ(site.As(&handler), S_OK);
  ComPtr<IDispatch> external;
  ASSERT_EQ(handler->GetExternal(&external), S_OK);
  // One object: the external object is the site (and the event sink).
  ComPtr<IUnknown> a, b;
  // Identity is compared through IUnknown, since two interface pointers of one COM object may
  // differ.
  external.As(&a);
  site.As(&b);
  EXPECT_EQ(a.Get(), b.Get());
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"ping")};
  DISPID id = 0;
  EXPECT_EQ(external->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  // An unknown name sets the id to DISPID_UNKNOWN, overwriting its starting 0.
  EXPECT_EQ(id, DISPID_UNKNOWN);
}

TEST_F(WebBrowserTest, ADerivedControlAddsScriptMethodsAndKeepsTheEvents) {
  RecordingHandler handler;
  bridge_->SetWebBrowserEventHandler(&handler);
  ComPtr<IOleClientSite> site;
  ASSERT_EQ(bridge_->GetControl<IOleObject>()->GetClientSite(&site), S_OK);
  ComPtr<IDocHostUIHandler> ui;
  ASSERT_EQ(site.As(&ui), S_OK);
  ComPtr<IDispatch> external;
  ASSERT_EQ(ui->GetExternal(&external), S_OK);

  LPOLESTR names[] = {const_cast<LPOLESTR>(L"ping")};
  DISPID id = 0;
  // The same external object now resolves "ping" through BridgeBrowser's override.
  ASSERT_EQ(external->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, BridgeBrowser::kPing);
  ui::Bstr text(L"{\"a\":1}");
  VARIANT argument = Of(VT_BSTR);
  argument.bstrVal = text.get();
  EXPECT_EQ(Fire(external.Get(), id, {argument}), S_OK);
  EXPECT_EQ(bridge_->pings, (std::vector<std::wstring>{L"{\"a\":1}"}));
  // Other ids, and the method with another argument count, go on to the toolkit.
  EXPECT_EQ(Fire(external.Get(), id, {}), DISP_E_MEMBERNOTFOUND);
  ui::Variant url(L"about:blank");
  EXPECT_EQ(Fire(external.Get(), DISPID_DOCUMENTCOMPLETE, {Of(VT_DISPATCH), Ref(url.get())}), S_OK);
  EXPECT_EQ(handler.events, (std::vector<std::wstring>{L"complete:about:blank"}));
  bridge_->SetWebBrowserEventHandler(nullptr);
}

TEST_F(WebBrowserTest, AHandlerMayCloseTheWindowDuringAnEvent) {
  struct Closer : ui::BrowserEventHandler {
    // Destroys the window from inside the event, while the site is still inside Invoke.
    void DocumentComplete(IDispatch*, VARIANT*) override { DestroyWindow(window); }
    HWND window = nullptr;
  } closer;
  closer.window = window_;
  browser_->SetWebBrowserEventHandler(&closer);
  // Held by a ComPtr so the sink outlives the window that the handler destroys.
  ComPtr<IDispatch> sink = browser_->GetSiteDispatch();
  ui::Variant url(L"about:blank");
  EXPECT_EQ(Fire(sink.Get(), DISPID_DOCUMENTCOMPLETE, {Of(VT_DISPATCH), Ref(url.get())}), S_OK);
  EXPECT_FALSE(IsWindow(window_));
  // Once the window is gone, the sink no longer forwards events and answers DISP_E_MEMBERNOTFOUND.
  EXPECT_EQ(Fire(sink.Get(), DISPID_DOCUMENTCOMPLETE, {Of(VT_DISPATCH), Ref(url.get())}), DISP_E_MEMBERNOTFOUND);
}

TEST_F(WebBrowserTest, AfterTheWindowIsGoneTheSiteForwardsNothing) {
  RecordingHandler handler;
  browser_->SetWebBrowserEventHandler(&handler);
  ComPtr<IDispatch> sink = browser_->GetSiteDispatch();  // kept beyond the control, as a browser might
  const HWND host = browser_->GetHostWindow();
  // Destroying the window takes the browser host and the control tree with it.
  DestroyWindow(window_);
  EXPECT_FALSE(IsWindow(host));
  EXPECT_EQ(window_.Host().GetRoot(), nullptr);
  ui::Variant url(L"about:blank");
  EXPECT_EQ(Fire(sink.Get(), DISPID_DOCUMENTCOMPLETE, {Of(VT_DISPATCH), Ref(url.get())}), DISP_E_MEMBERNOTFOUND);
  LPOLESTR names[] = {const_cast<LPOLESTR>(L"ping")};
  DISPID id = 0;
  // Name lookup fails as well after teardown, even for names the site could resolve before.
  EXPECT_EQ(sink->GetIDsOfNames(IID_NULL, names, 1, 0, &id), DISP_E_UNKNOWNNAME);
  EXPECT_TRUE(handler.events.empty());
}

}  // namespace
