/*
 * Handles the page's bridge calls and the browser's events by posting window messages to the owner
 * instead of acting inside the browser's call. CallCppFunc checks the page origin and reads the
 * request. For open_game it parks the text in OpenGameRequests, so only a cookie travels in the
 * message; the window later redeems that cookie with TakeOpenGameRequest. PageEvents remembers a
 * failed navigation so that later completed documents post nothing.
 */
#include "page/script_bridge.h"

#include <shellapi.h>

#include "base/text_convert.h"
#include "core/launcher_messages.h"
#include "core/logger.h"
#include "page/bridge_request.h"
#include "page/game_page.h"
#include "page/url_rules.h"

namespace {
constexpr char kBridgeUnit[] = "CIeBrowserUI.cpp";
constexpr char kEventUnit[] = "WebBrowserEvent.cpp";
constexpr HRESULT kServerNotFound = static_cast<HRESULT>(0x800C0005);  // INET_E_RESOURCE_NOT_FOUND
}  // namespace

std::wstring CallCppFunc(HWND owner, const std::wstring& text, const std::wstring& documentUrl,
                         OpenGameRequests& requests) {
  // The page gets the same empty JSON object whether the call was refused, unknown or posted.
  const std::wstring answer = L"{}";
  if (!IsPageOfOrigin(documentUrl, GamePageOrigin())) {
    // The address is not logged: the platform's page carries the token in it.
    LOG_LINE(0, kBridgeUnit, "CallCppFunc", L"call refused: the page is not of the game page origin");
    return answer;
  }
  // The text is converted to ANSI once: the same bytes are parsed and, for open_game, stored.
  const std::string request = base::WideToCodePage(CP_ACP, text.c_str());
  const BridgeFunction* function = ReadBridgeRequest(request);
  if (!function) return answer;
  LOG_LINE(0, kBridgeUnit, "CallCppFunc", base::CodePageToWide(CP_ACP, function->logText));
  // Other functions post wParam 0. Add never returns 0, so a WM_WEB_OPEN_GAME carrying 0 finds no
  // request.
  const WPARAM parameter = function->message == WM_WEB_OPEN_GAME ? requests.Add(request) : 0;
  PostMessageW(owner, function->message, parameter, 0);
  return answer;
}

std::optional<std::string> TakeOpenGameRequest(OpenGameRequests& requests, WPARAM cookie) {
  std::optional<std::string> request = requests.Take(cookie);
  // The cookie is logged, never a request text.
  if (!request) LOG_LINE(0, "GameLoader.cpp", "GameLoaderWnd::OnOpenGame", L"no open_game request for " << cookie);
  return request;
}

PageEvents::PageEvents(HWND owner, OpenInBrowser openInBrowser)
    : owner_(owner), openInBrowser_(std::move(openInBrowser)) {}

void PageEvents::NavigateError(const VARIANT* status) {
  // The browser may hand the status on by reference.
  if (status && status->vt == (VT_BYREF | VT_VARIANT) && status->pvarVal) status = status->pvarVal;
  // Any other status, or one that is not VT_I4, is ignored: nothing is posted and the flag stays
  // as it was.
  if (!status || status->vt != VT_I4 || status->lVal != kServerNotFound) return;
  navigationFailed_ = true;
  PostMessageW(owner_, WM_WEB_NAVIGATE_ERROR, 0, 0);
}

void PageEvents::DocumentComplete() {
  // Once a navigation has failed, no later completed document reports loaded, including the error
  // page itself.
  if (!navigationFailed_) PostMessageW(owner_, WM_WEB_LOADED, 0, 0);
}

void PageEvents::NewWindow3(VARIANT_BOOL* cancel, const std::wstring& url) {
  // Cancels before the check, so even a refused address opens no window of the browser control.
  if (cancel) *cancel = VARIANT_TRUE;
  if (!MayOpenInBrowser(url)) {
    LOG_LINE(0, kEventUnit, "CWebBrowserEvent::NewWindow3", L"new window refused: not an http or https address");
    return;
  }
  openInBrowser_(url);
}

void PageEvents::ShellOpenUrl(const std::wstring& url) {
  ShellExecuteW(nullptr, L"open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
