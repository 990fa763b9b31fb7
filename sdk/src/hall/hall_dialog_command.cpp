/*
 * Hands a hall command link to the shell and ignores the result.
 */
#include "hall/hall_dialog_command.h"

#include "session/shell_execute.h"

void OpenHallDialogCommand(const std::wstring& command) {
  ShellExecuteFromSystem(nullptr, L"open", command.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
