// Phone binding: the platform's bind-phone page in a popup of the popup
// library, and whether binding is offered at all.
#include "flows/bind_phone.h"

#include <windows.h>

#include <string>

#include "answers/answer_cause.h"
#include "answers/callbacks.h"
#include "answers/export_guard.h"
#include "base/module_path.h"
#include "base/text_convert.h"
#include "flows/answer_once.h"
#include "popup_library/popup_library.h"
#include "session/debug_log.h"
#include "session/session.h"

namespace {

constexpr int32_t kSdkError = 200;
constexpr wchar_t kPageNotShown[] = L"绑定手机页面打开失败";

}  // namespace

void ShowBindPhonePage() noexcept {
  AnswerOnce answer(userBindPhoneCallBack);
  GuardExport(
      "QO_USER_BIND_PHONE",
      [&] {
        const std::string& url = Session().sBindPhoneUrl;
        if (url.empty()) {
          WriteLog("user_bind_phone_url is empty, skip loading TolvaPay.dll");
          NoteAnswerCause(AnswerCause::kNotOffered);
          return answer(kSdkError, L"绑定手机URL为空");
        }
        const HMODULE popup = LoadPopupLibrary();
        WriteLog("hModule  name:" + base::WideToUtf8(base::ModulePath(popup)));
        const ShowDuiLibWindowFn show = PopupShowEntry(popup);
        if (show == nullptr) {
          // Nothing can be shown: telling the game the page opened would hide it.
          WriteLog("QO_USER_BIND_PHONE: TolvaPay.dll or its ShowDuiLibWindow is missing");
          NoteAnswerCause(AnswerCause::kPopupMissing);
          return answer(kSdkError, kPageNotShown);
        }
        // The URL is UTF-8 like every session text; the popup returns when it closes.
        const std::wstring wideUrl = base::Utf8ToWide(url.c_str());
        show(wideUrl.c_str(), L"绑定手机号", 900, 537);
        answer(0, L"绑定手机地址已打开");
      },
      [&] {
        NoteAnswerCause(AnswerCause::kInternalError);
        answer(kSdkError, kPageNotShown);
      });
}

void AnswerBindPhoneStatus() noexcept {
  GuardExport("QO_USER_BIND_PHONE_STATUS", [] {
    if (!Session().sBindPhoneUrl.empty()) return userBindPhoneStatusCallBack(L"绑定手机号已开启", L"");
    WriteLog("user_bind_phone_url is empty, skip loading bind phone icon");
    // Deliberately the type of QO_USER_BIND_PHONE: the status type has no failure code.
    NoteAnswerCause(AnswerCause::kNotOffered);
    userBindPhoneCallBack(kSdkError, L"绑定手机号未开启", L"");
  });
}
