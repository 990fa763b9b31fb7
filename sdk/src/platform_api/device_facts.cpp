#include "platform_api/device_facts.h"

#include <vector>

#include <windows.h>

#include "platform_api/os_name.h"
#include "platform_api/registry_value.h"

namespace {

using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);

}  // namespace

std::string GetOsName() {
  // RtlGetVersion tells the truth where GetVersionEx is subject to the
  // program's compatibility manifest.
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  if (ntdll == nullptr) return kUnknownOsName;
  auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
  if (rtlGetVersion == nullptr) return kUnknownOsName;
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (rtlGetVersion(&info) != 0) return kUnknownOsName;
  return OsNameForVersion(info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber);
}

namespace {

std::wstring ReadComputerName() {
  DWORD size = 0;
  GetComputerNameW(nullptr, &size);
  if (size == 0) return {};
  std::vector<wchar_t> name(size);
  if (!GetComputerNameW(name.data(), &size)) return {};
  return std::wstring(name.data());
}

}  // namespace

// Both are read once per process: neither changes while a game runs, and each
// read costs more than the rest of building a request.
std::string GetMachineGuid() {
  static const std::string guid =
      ReadRegSzAsAnsi(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Cryptography", L"MachineGuid", KEY_WOW64_64KEY);
  return guid;
}

std::wstring GetComputerNameString() {
  static const std::wstring name = ReadComputerName();
  return name;
}
