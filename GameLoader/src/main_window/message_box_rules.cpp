/*
 * Maps the name of the clicked control to the box's close code, and says whether the owner closes
 * as well.
 */
#include "main_window/message_box_rules.h"

std::optional<MsgBoxClick> CustomMsgBoxClick(const std::wstring& senderName, bool closeOwnerOnOk) {
  if (senderName == L"btnClose") return MsgBoxClick{kMsgBoxClosed, true};
  if (senderName == L"btnOk") return MsgBoxClick{kMsgBoxOk, closeOwnerOnOk};
  return std::nullopt;
}
