#include "hall/hall_dialog_command.h"

#include <windows.h>
#include <shellapi.h>

void OpenHallDialogCommand(const std::wstring& command) {
  ShellExecuteW(nullptr, L"open", command.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
