// The command text, the page's bridge requests and the addresses the browser
// reports come from outside: reading them must never crash, a value must
// never add a page parameter or a game switch of its own, and the origin
// check must never let an address with another host through.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/game_launch_args.h"
#include "page/bridge_request.h"
#include "page/cmd_members.h"
#include "page/page_address.h"
#include "page/url_rules.h"

namespace {

std::wstring Widen(const std::string& text) {
  std::wstring out;
  for (char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c & 0xFF);
  return out;
}

size_t CountOf(const std::wstring& text, wchar_t c) {
  size_t n = 0;
  for (wchar_t x : text) n += x == c;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const AnsiCodec codec{Narrow, Widen};

  CmdMembers members;
  ReadCmdMembers(text, codec, members);
  ReadOpenGameRequest(text, codec, members);
  ReadBridgeRequest(text);

  // Every value in the page query stays one value.
  const std::wstring value = Widen(text);
  const std::wstring url = BuildGamePageUrl(L"https://h.example/client/index/mirn", {L"", value, value, value, value});
  const size_t pairs = value.empty() ? 0 : 4;
  if (CountOf(url, L'&') != pairs || CountOf(url, L'#') != 0 || CountOf(url, L' ') != 0) __builtin_trap();

  // Every value on the game's command line stays one switch.
  CmdMembers all;
  all.source = all.tokenLogin = all.token = all.tcext = all.gameMgrId = all.typeMode = all.instGamePath =
      all.cacheGamePath = value;
  const std::wstring args = BuildGameLaunchArgs(all);
  const size_t switches = value.empty() ? 1 : 8;
  if (CountOf(args, L' ') != switches - 1 || CountOf(args, L'\t') != 0 || CountOf(args, L'"') != 0) __builtin_trap();

  // An address accepted for the origin names exactly its host.
  if (IsPageOfOrigin(value, L"https://h.example")) {
    const std::wstring lower = [&] {
      std::wstring out = value;
      for (wchar_t& c : out) c = (c >= L'A' && c <= L'Z') ? c + 32 : c;
      return out;
    }();
    if (lower.rfind(L"https://h.example", 0) != 0) __builtin_trap();
    const wchar_t next = lower.size() > 17 ? lower[17] : L'/';
    if (next != L'/' && next != L'\\' && next != L'?' && next != L'#' && next != L':') __builtin_trap();
  }
  MayOpenInBrowser(value);
  return 0;
}
