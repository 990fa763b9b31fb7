/*
 * Finds the file that holds this code, reads its version resource and formats the fixed file
 * version as a.b.c. GetShortFileVersion locates the module by an address inside it and passes the
 * path to ReadShortFileVersion. ReadShortFileVersion logs the path, warns on an unexpected file
 * name, and then queries the size, the data and the fixed info in that order. It returns "" with
 * one log line at the first step that fails.
 */
#include "platform_api/file_version.h"

#include <vector>

#include <windows.h>

#include "base/module_path.h"
#include "base/text_convert.h"
#include "session/debug_log.h"

namespace {

constexpr char kLibraryFileName[] = "libQoNet.dll";

std::string FileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Worked example: versionMs 0x00020005 and versionLs 0x00030007 give "2.5.3"; the low word of
// versionLs is dropped.
std::string FormatShortVersion(uint32_t versionMs, uint32_t versionLs) {
  return std::to_string(HIWORD(versionMs)) + "." + std::to_string(LOWORD(versionMs)) + "." +
         std::to_string(HIWORD(versionLs));
}

std::string GetShortFileVersion() {
  HMODULE module = nullptr;
  // FROM_ADDRESS with this function's own address finds the module that contains this code, not
  // the host program. UNCHANGED_REFCOUNT takes no reference, so nothing has to be freed
  // afterwards.
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&GetShortFileVersion), &module)) {
    WriteLog("GetModuleHandleEx failed");
    return {};
  }
  const std::wstring path = base::ModulePath(module);
  if (path.empty()) {
    WriteLog("GetModuleFileName failed");
    return {};
  }
  return ReadShortFileVersion(path);
}

std::string ReadShortFileVersion(const std::wstring& path) {
  const std::string pathUtf8 = base::WideToUtf8(path);
  const std::string fileName = FileNameOf(pathUtf8);
  WriteLog("Actual Module Path: " + pathUtf8);
  WriteLog("Actual Filename: " + fileName);
  if (fileName != kLibraryFileName) WriteLog("ERROR: This should be libQoNet.dll!");

  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) {
    WriteLog("GetFileVersionInfoSize failed");
    return {};
  }
  std::vector<BYTE> info(size, 0);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) {
    WriteLog("GetFileVersionInfo failed");
    return {};
  }
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixedSize = 0;
  if (!VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize) || fixed == nullptr ||
      fixedSize < sizeof(VS_FIXEDFILEINFO)) {
    WriteLog("VerQueryValue failed");
    return {};
  }
  const std::string version = FormatShortVersion(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
  WriteLog("GetShortFileVersion:" + version);
  return version;
}
