// The message box's close codes and what its two buttons do. No system
// calls here.
#pragma once
#include <optional>
#include <string>

constexpr int kMsgBoxOk = 1;      // "btnOk"
constexpr int kMsgBoxClosed = 8;  // "btnClose"
constexpr int kMsgBoxOther = 0;   // the box ended in another way

struct MsgBoxClick {
  int boxCode;      // the box closes with this code
  bool closeOwner;  // the owner gets WM_CLOSE (0, 0) too
};

// "btnClose": code 8 and the owner closed, whatever `closeOwnerOnOk` says;
// "btnOk": code 1, the owner closed when `closeOwnerOnOk`; any other
// control: nothing.
std::optional<MsgBoxClick> CustomMsgBoxClick(const std::wstring& senderName, bool closeOwnerOnOk);
