// Facts about this machine that go out with the platform requests.
#pragma once

#include <string>

// The Windows version name for the version RtlGetVersion reports
// ("qitabanben" when it is unknown or cannot be read).
std::string GetOsName();

// HKLM\SOFTWARE\Microsoft\Cryptography "MachineGuid" from the 64-bit registry
// view, as ANSI text exactly as stored; "" when it cannot be read. Read once
// per process.
std::string GetMachineGuid();

// The NetBIOS computer name, or "". Read once per process.
std::wstring GetComputerNameString();
