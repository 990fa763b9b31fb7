// Ending the running game before its files are replaced.
#pragma once
#include <windows.h>

#include <functional>

#include "core/general_process.h"

// At most this many kill passes, one second apart.
constexpr int kKillPasses = 30;
constexpr DWORD kKillPauseMs = 1000;

// While a listed game process runs: kill it, pause, and try again, up to
// kKillPasses times; then signal `done`.
void KillAndWaitWorker(const GeneralProcessOps& ops, const std::function<void(DWORD ms)>& pause, HANDLE done);

// Runs the worker on a thread of its own and waits for it to end (the
// download-done handler blocks meanwhile).
void RunKillAndWait(const GeneralProcessOps& ops, const std::function<void(DWORD ms)>& pause, HANDLE done);
