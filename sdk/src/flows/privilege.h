// The privilege dialog: one of the QQ Game hall's VIP card privilege pages in
// the hall's own embedded web dialog. Nothing is answered to the game.
#pragma once

// QO_OPENDWK_DLG: closes the library's popups, then asks the hall to open the
// page `key` at the given size (other keys are only logged). No exception
// leaves it.
void OpenPrivilegeDialog(const char* key, int width, int height) noexcept;
