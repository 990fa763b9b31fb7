/*
 * Turns the launcher's members into the game client's switch string, builds the client's path, and
 * reads the page's JSON open-game request into the members. BuildGameLaunchArgs always writes the
 * source switch. It passes each other member through AppendSwitch, which drops empty values and
 * encodes the rest with EncodeSwitchValue.
 */
#include "game/game_launch_args.h"

#include <exception>

#include <json/reader.h>
#include <json/value.h>

namespace {

void AppendSwitch(std::wstring& args, const wchar_t* name, const std::wstring& value) {
  // An empty member adds nothing, not even its name, so the game never sees a bare switch such as
  // " --token=".
  if (value.empty()) return;
  args += name;
  args += EncodeSwitchValue(value);
}

}  // namespace

std::wstring EncodeSwitchValue(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size());
  // Example: L"a b" becomes L"a%20b", one character at a time; the output is only longer than the
  // reserve when something is encoded.
  for (wchar_t c : value) {
    switch (c) {
      case L' ': out += L"%20"; break;
      case L'\t': out += L"%09"; break;
      case L'"': out += L"%22"; break;
      default: out += c;
    }
  }
  return out;
}

std::wstring BuildGameLaunchArgs(const CmdMembers& m) {
  std::wstring args = L"--source=" + EncodeSwitchValue(m.source);
  AppendSwitch(args, L" --tokenLogin=", m.tokenLogin);
  AppendSwitch(args, L" --token=", m.token);
  AppendSwitch(args, L" --tcext=", m.tcext);
  AppendSwitch(args, L" --winid=", m.gameMgrId);
  AppendSwitch(args, L" --typeMode=", m.typeMode);
  AppendSwitch(args, L" --instGamePath=", m.instGamePath);
  AppendSwitch(args, L" --cacheGamePath=", m.cacheGamePath);
  return args;
}

std::wstring GameExePathFrom(const std::wstring& installDir, const std::wstring& moduleDir,
                             const std::wstring& gameCode) {
  // installDir is used as it stands and must already end in a backslash; only moduleDir gets one
  // added. Example: an empty installDir, moduleDir C:\L and code pov give C:\L\pov.exe.
  const std::wstring folder = installDir.empty() ? moduleDir + L"\\" : installDir;
  return folder + gameCode + L".exe";
}

bool ReadOpenGameRequest(const std::string& ansiRequest, const AnsiCodec& codec, CmdMembers& members) {
  Json::Value root;
  try {
    if (!Json::Reader().parse(ansiRequest, root)) return false;
  } catch (const std::exception&) {
    return true;  // given up on part-way: the values stay as they were
  }
  // A JSON value that is not an object, such as an array or a number, parses but leaves the
  // members untouched; a key that is missing or not a string also leaves its member as it was.
  if (!root.isObject()) return true;
  const Json::Value& object = root;
  if (const Json::Value& token = object["token"]; token.isString()) members.token = codec.widen(token.asString());
  if (const Json::Value& tcext = object["tcext"]; tcext.isString()) members.tcext = codec.widen(tcext.asString());
  return true;
}
