#include "hall/hall_dialog_command.h"

#include "session/system_library.h"

void OpenHallDialogCommand(const std::wstring& command) {
  ShellExecuteFromSystem(nullptr, L"open", command.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
