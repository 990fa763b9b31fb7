// Looking up and ending processes by executable name.
#pragma once
#include <functional>
#include <string>

// Calls `visit` with the id and executable file name of every running
// process (the idle entry, id 0, excluded) until it returns true. False when
// no snapshot could be taken.
bool WalkProcesses(const std::function<bool(unsigned long processId, const std::wstring& exeName)>& visit);

// The id of the first process whose executable name is exactly `name`
// (case-sensitive), or -1.
int GetProcessIdByName(const std::wstring& name);

// Terminates the process (exit code 0), enabling the debug privilege for a
// second try when it cannot be opened at first.
bool KillProcess(int processId);
