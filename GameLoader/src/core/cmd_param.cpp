#include "core/cmd_param.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "base/text_convert.h"
#include "core/logger.h"

namespace {
constexpr char kUnit[] = "GameLoader.cpp";
}

AnsiCodec SystemAnsiCodec() {
  return {[](const std::wstring& text) { return base::WideToCodePage(CP_ACP, text.c_str()); },
          [](const std::string& text) { return base::CodePageToWide(CP_ACP, text.c_str()); }};
}

bool ParseCmdParam(std::wstring& cmdJson) {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!list) {
    LOG_LINE(0, kUnit, "ParseCmdParam", L"CommandLineToArgvW szArgList is NULL");
    return false;
  }
  std::vector<std::wstring> entries(list, list + count);
  LocalFree(list);
  if (entries.size() > 2) {
    for (size_t i = 0; i < entries.size(); ++i) {
      LOG_LINE(2, kUnit, "ParseCmdParam", L"CommandLineToArgvW argCount:" << i << L" szArgList:" << entries[i]);
    }
  }
  cmdJson = BuildCmdText(entries, SystemAnsiCodec());
  return true;
}
