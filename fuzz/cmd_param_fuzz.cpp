// The launcher's command line comes from whoever starts it: building the
// command text, reading the exit command and masking log lines must never
// crash, and switch forms must always give JSON that reads back. And the
// masking holds its promise: the input also picks a command text with a token
// in a form the JSON reader takes (comments and all), and the token, as
// written, never survives masking.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <json/reader.h>

#include "core/cmd_text.h"
#include "core/game_exit_command.h"
#include "core/log_redact.h"
#include "core/text_replace.h"
#include "token_json_lines.h"

namespace {

// A one-byte code page: enough to carry every byte through and back.
std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}

std::wstring Widen(const std::string& text) {
  std::wstring out;
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

// Masking twice changes nothing more. Only for lines without raw CR or LF: the
// log writes those as \r and \n, text a JSON reader no longer takes for a
// line break, so a second pass reads a comment or a value differently (masking
// more, never less).
void CheckMaskingIsStable(const std::string& line, const std::string& masked) {
  if (line.find_first_of("\r\n") != std::string::npos) return;
  if (RedactForLog(masked) != masked) __builtin_trap();
}

void CheckTokenNeverSurvives(const uint8_t* data, size_t size) {
  uint64_t seed = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 1099511628211ull;
  token_lines::Random random(seed);
  const token_lines::TokenLine token = token_lines::MakeTokenLine(random);
  Json::Value root;
  // The form is one the reader takes, and it finds this token.
  if (!Json::Reader().parse(token.json, root) || root["token"].asString() != token.token) __builtin_trap();
  const std::string masked = RedactForLog(token.line);
  if (masked.find(token.written) != std::string::npos) __builtin_trap();
  CheckMaskingIsStable(token.line, masked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Entries separated by NUL bytes; the program path first.
  std::vector<std::wstring> entries(1, L"C:\\mirn_main.exe");
  std::wstring current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      entries.push_back(current);
      current.clear();
    } else {
      current += static_cast<wchar_t>(data[i]);
    }
  }
  entries.push_back(current);

  const AnsiCodec codec{Narrow, Widen};
  const std::wstring text = BuildCmdText(entries, codec);
  if (entries.size() >= 3) {
    Json::Value root;
    if (!Json::Reader().parse(Narrow(text), root)) __builtin_trap();
    if (!root.isNull() && !root.isObject()) __builtin_trap();
    for (const std::string& key : root.getMemberNames()) {
      if (!root[key].isString()) __builtin_trap();
    }
  }
  // The reader refuses deep nesting by throwing; the launcher's caller
  // catches everything, so only other failures count here.
  try {
    ParseGameExitCommand(Narrow(text));
    ParseGameExitCommand(Narrow(entries.back()));
  } catch (const Json::Exception&) {
  }

  const std::string line = Narrow(entries.back());
  const std::string masked = RedactForLog(line);
  CheckMaskingIsStable(line, masked);

  std::wstring replaced = entries.back();
  ReplaceAll(replaced, L"/", L"\\");
  InstallDirFromDisplayIcon(entries.back());
  IsAbsolutePath(entries.back());
  CheckTokenNeverSurvives(data, size);
  return 0;
}
