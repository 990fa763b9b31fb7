// QO_LOGIN and what a good login starts on the channel: its driver's step
// and its periodic check.
#pragma once

#include <string>

#include <windows.h>

// QO_LOGIN. Answers QO_LOGIN, then reports the role's login itself; no
// exception leaves it.
void LogIn() noexcept;

// The channel's steps after a good login: the driver's own, then its
// periodic check armed (the login check's timer).
void onLoginSuccess(std::string channelData);

// The periodic check armed at the last good login: runs its driver's tick
// (the hall's login check every 60 s, the channel client's heartbeat every
// 10 s).
void CALLBACK channelCheckTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
