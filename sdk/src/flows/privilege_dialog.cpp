/*
 * Maps the six privilege page keys to their captions and formats the hall's embedded-dialog
 * command for one page. OpenPrivilegeDialog looks up the caption first and builds the command only
 * when the key matched.
 */
#include "flows/privilege_dialog.h"

#include <cstring>

namespace {

struct PrivilegePage {
  const char* key;
  const wchar_t* caption;
};

constexpr PrivilegePage kPrivilegePages[] = {
    {"yqlbtq", L"游券礼包特权"}, {"gjwktq", L"高阶玩咖特权"}, {"srzstq", L"生日专属特权"},
    {"zsfwtq", L"专属服务特权"}, {"czgxtq", L"充值共享特权"}, {"tqhqsm", L"特权获取说明"},
};

// Page keys are ASCII (they come from the table above).
std::wstring Widen(const char* ascii) { return std::wstring(ascii, ascii + std::strlen(ascii)); }

}  // namespace

const wchar_t* PrivilegePageCaption(const char* key) {
  if (key == nullptr) return nullptr;
  for (const PrivilegePage& page : kPrivilegePages) {
    if (std::strcmp(page.key, key) == 0) return page.caption;
  }
  return nullptr;
}

std::wstring PrivilegeDialogCommand(const wchar_t* caption, int width, int height, const char* key,
                                    const std::wstring& host) {
  // The key goes into the URL as it stands; Widen turns each byte into one wchar_t, which renders
  // only ASCII keys as written.
  return L"qqgameprotocol:///openembedwebdialog Caption=" + std::wstring(caption) + L" Width=" +
         std::to_wstring(width) + L" Height=" + std::to_wstring(height) + L" New=1 Url=https://" + host +
         L"/dawanka2/#/" + Widen(key);
}
