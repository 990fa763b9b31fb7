/*
 * Builds the game's command line from the launcher's values: Escape percent-encodes the blank, tab
 * and quotation mark, and Append skips empty values.
 */
#include "windows/game_switches.h"

namespace {

std::wstring Escape(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  for (const wchar_t c : value) {
    if (c == L' ')
      out += L"%20";
    else if (c == L'\t')
      out += L"%09";
    else if (c == L'"')
      out += L"%22";
    else
      out += c;
  }
  return out;
}

void Append(std::wstring& args, const wchar_t* name, const std::wstring& value) {
  if (value.empty()) return;
  args += name;
  args += Escape(value);
}

}  // namespace

// The source switch is written even when source is empty; for example, source "a b" and token "x"
// give --source=a%20b --token=x.
std::wstring GameLaunchArgs(const CmdMembers& members) {
  std::wstring args = L"--source=" + Escape(members.source);
  Append(args, L" --tokenLogin=", members.tokenLogin);
  Append(args, L" --token=", members.token);
  Append(args, L" --tcext=", members.tcext);
  Append(args, L" --winid=", members.gameMgrId);
  Append(args, L" --typeMode=", members.typeMode);
  Append(args, L" --instGamePath=", members.instGamePath);
  Append(args, L" --cacheGamePath=", members.cacheGamePath);
  return args;
}
