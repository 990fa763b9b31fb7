// QO_LOGIN and the checks a login starts per channel.
#pragma once

#include <string>

#include <windows.h>

// QO_LOGIN. Answers QO_LOGIN, then reports the role's login itself; no
// exception leaves it.
void LogIn() noexcept;

// The channel's hooks after a good login: the hall's hourly login check (1),
// the 360 real-name check once per process (2), the Xunlei heartbeat (3).
void onLoginSuccess(std::string channelData);

// Every 60 s on channel 1: asks the platform whether the player is still
// logged in, once a whole hour has passed since the last good answer.
void CALLBACK checkIsLoginTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);

// Every 10 s on channel 3: the heartbeat to the Xunlei launcher.
void CALLBACK xlHeartbeatTimerProc(HWND window, UINT message, UINT_PTR id, DWORD time);
