/*
 * Splits the process command line with CommandLineToArgvW and copies the entries into owned
 * strings while the system-allocated list is still alive. It logs every entry when there are more
 * than two, then has BuildCmdText turn them into the command text, using the system ANSI code page
 * for conversions.
 */
#include "core/cmd_param.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "base/text_convert.h"
#include "base/unique_any.h"
#include "core/logger.h"

namespace {
constexpr char kUnit[] = "GameLoader.cpp";
}

// Both directions go through the base text conversions with CP_ACP, so narrowing and widening
// round-trip only the characters that code page holds.
AnsiCodec SystemAnsiCodec() {
  return {[](const std::wstring& text) { return base::WideToCodePage(CP_ACP, text.c_str()); },
          [](const std::string& text) { return base::CodePageToWide(CP_ACP, text.c_str()); }};
}

bool ParseCmdParam(std::wstring& cmdJson) {
  int count = 0;
  std::vector<std::wstring> entries;
  {
    const base::unique_hlocal_ptr<LPWSTR> list(CommandLineToArgvW(GetCommandLineW(), &count));
    if (!list) {
      LOG_LINE(0, kUnit, "ParseCmdParam", L"CommandLineToArgvW szArgList is NULL");
      return false;
    }
    // The copy must happen inside this block, because the list is released when `list` leaves
    // scope.
    entries.assign(list.get(), list.get() + count);
  }
  // Only the JSON case (program path plus two or more arguments) is worth logging entry by entry.
  if (entries.size() > 2) {
    for (size_t i = 0; i < entries.size(); ++i) {
      LOG_LINE(2, kUnit, "ParseCmdParam", L"CommandLineToArgvW argCount:" << i << L" szArgList:" << entries[i]);
    }
  }
  cmdJson = BuildCmdText(entries, SystemAnsiCodec());
  return true;
}
