// The privilege dialog: one of the hall's VIP card privilege pages in the
// hall's own embedded web dialog. Nothing is answered to the game.
#include "flows/privilege.h"

#include <string>

#include "answers/export_guard.h"
#include "base/text_convert.h"
#include "flows/privilege_dialog.h"
#include "hall/hall_dialog_command.h"
#include "popup_library/popup_library.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"

#ifndef QONET_DEFAULT_PRIVILEGE_HOST
#error "QONET_DEFAULT_PRIVILEGE_HOST must come from the build"
#endif

namespace {

// The host of the hall's mini-game pages: [setting] privilege_host, else the
// build's default.
std::wstring PrivilegePageHost() {
  std::string host = ReadSetting(L"privilege_host");
  if (host.empty()) host = QONET_DEFAULT_PRIVILEGE_HOST;
  return base::Utf8ToWide(host.c_str());
}

}  // namespace

void OpenPrivilegeDialog(const char* key, int width, int height) noexcept {
  GuardExport("QO_OPENDWK_DLG", [&] {
    // Our own popups go first, whatever the key.
    if (const CloseAllWindowFn closeAll = PopupCloseAllEntry(LoadPopupLibrary())) closeAll();
    if (key == nullptr || *key == '\0') return WriteLog("QO_OPENDWK_DLG, EMPTY msg!");
    const wchar_t* caption = PrivilegePageCaption(key);
    if (caption == nullptr) return WriteLog("QO_OPENDWK_DLG, INVALID msg:" + LogPrefix(key));
    const std::wstring command = PrivilegeDialogCommand(caption, width, height, key, PrivilegePageHost());
    WriteLog("QO_OPENDWK_DLG, ShellExecute:" + base::WideToUtf8(command));
    OpenHallDialogCommand(command);
  });
}
