/*
 * Joins the program folder and a file name; empty when the folder is unknown.
 */
#include "channels/channel_lib_loader.h"

#include "session/config_file.h"

std::wstring ProgramFolderFile(const wchar_t* fileName) {
  std::wstring folder = ProgramFolder();
  if (folder.empty()) return {};
  return folder + fileName;
}
