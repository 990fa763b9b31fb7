#include "channels/channel_lib_loader.h"

#include "session/config_file.h"

HMODULE LoadChannelLibrary(const wchar_t* fileName) {
  if (HMODULE loaded = GetModuleHandleW(fileName)) return loaded;
  return LoadLibraryExW(fileName, nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

std::wstring ProgramFolderFile(const wchar_t* fileName) {
  std::wstring folder = ProgramFolder();
  if (folder.empty()) return {};
  return folder + fileName;
}
