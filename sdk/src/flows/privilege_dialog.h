// The QQ Game hall's VIP card privilege pages: their captions by page key and
// the hall dialog command that opens one. No Windows call.
#pragma once

#include <string>

// The caption for a page key (exact, case-sensitive); nullptr when the key is
// not one of the six pages.
const wchar_t* PrivilegePageCaption(const char* key);

// "qqgameprotocol:///openembedwebdialog Caption=<caption> Width=<w> Height=<h>
// New=1 Url=https://<host>/dawanka2/#/<key>", sizes in decimal as they come.
std::wstring PrivilegeDialogCommand(const wchar_t* caption, int width, int height, const char* key,
                                    const std::wstring& host);
