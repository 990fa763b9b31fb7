/*
 * Turns split command-line entries into the launcher's command text. With three or more entries,
 * each entry is tested against the switch table, and the first switch found puts the rest of that
 * entry, narrowed to ANSI, into a JSON object. With fewer entries, the last entry stands as it is,
 * unless it holds "--installed=". JSON is written compactly by WriteCmdJson and widened back.
 */
#include "core/cmd_text.h"

#include <memory>
#include <sstream>

#include <json/writer.h>

const std::vector<CmdSwitch>& CmdSwitchTable() {
  // "--tokenLogin=" comes before "--token=", so the two never mix.
  static const std::vector<CmdSwitch> table = {
      {L"--winid=", "winid"},
      {L"--source=", "source"},
      {L"--tokenLogin=", "tokenLogin"},
      {L"--token=", "token"},
      {L"--tcext=", "tcext"},
      {L"--installed=", "installed"},
      {L"--gameMgrId=", "gameMgrId"},
      {L"--typeMode=", "typeMode"},
      {L"--instGamePath=", "instGamePath"},
      {L"--cacheGamePath=", "cacheGamePath"},
  };
  return table;
}

bool AddCmdParamToJson(Json::Value& json, const std::wstring& entry, const std::string& key,
                       const std::wstring& cmdSwitch, const AnsiCodec& codec) {
  // A plain substring search, not a prefix test: "--token=abc" gives "abc", and so does
  // "x--token=abc".
  const size_t found = entry.find(cmdSwitch);
  if (found == std::wstring::npos) return false;
  json[key] = codec.narrow(entry.substr(found + cmdSwitch.size()));
  return true;
}

std::string WriteCmdJson(const Json::Value& json) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  std::ostringstream out;
  std::unique_ptr<Json::StreamWriter> writer(builder.newStreamWriter());
  writer->write(json, &out);
  out << '\n';
  return out.str();
}

std::wstring BuildCmdText(const std::vector<std::wstring>& entries, const AnsiCodec& codec) {
  // Zero entries give empty text; one entry is just the program path, which is returned as it
  // stands.
  if (entries.size() <= 2) {
    const std::wstring text = entries.empty() ? std::wstring() : entries.back();
    Json::Value installed;
    if (AddCmdParamToJson(installed, text, "installed", L"--installed=", codec)) {
      return codec.widen(WriteCmdJson(installed));
    }
    return text;
  }
  Json::Value json;
  for (const std::wstring& entry : entries) {
    for (const CmdSwitch& s : CmdSwitchTable()) {
      // Each entry feeds at most one key; when two entries carry the same switch, the later one
      // overwrites the key.
      if (AddCmdParamToJson(json, entry, s.key, s.text, codec)) break;
    }
  }
  return codec.widen(WriteCmdJson(json));
}
