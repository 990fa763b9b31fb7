/*
 * Connects the command-text reader and the page-address builder to the logger, the settings file
 * and the page origin set at build time. ParseCmdJson fills the members and stores the platform
 * window id. MakeGamePageUrl turns those members into the address the page loads.
 */
#include "page/game_page.h"

#include <windows.h>

#include "base/text_convert.h"
#include "core/cmd_param.h"
#include "core/game_identity.h"
#include "core/logger.h"
#include "core/settings_file.h"
#include "page/page_address.h"

#ifndef MIRN_PAGE_ORIGIN
#error MIRN_PAGE_ORIGIN names the origin of the game pages (set by the build)
#endif

namespace {
constexpr char kUnit[] = "GameLoader.cpp";
}

bool ParseCmdJson(const std::wstring& cmdJson, const std::wstring& settingsPath, CmdMembers& members) {
  constexpr char kFunction[] = "GameLoaderWnd::ParseCmdJson";
  if (cmdJson.empty()) {
    LOG_LINE(2, kUnit, kFunction, L"m_strCmdJson is empty");
    return false;
  }
  LOG_LINE(2, kUnit, kFunction, L"m_strCmdJson is:" << cmdJson);
  // The wide command text is converted to the system ANSI code page first, because the reader and
  // its codec work in that code page.
  const CmdJsonRead result = ReadCmdMembers(base::WideToCodePage(CP_ACP, cmdJson.c_str()), SystemAnsiCodec(), members);
  // A parse that threw reaches this point as kRead, so it returns true with the members unchanged.
  if (result != CmdJsonRead::kRead) {
    LOG_LINE(0, kUnit, kFunction, L"reader.parse:" << cmdJson << L" false");
    return false;
  }
  // hasWinId stays true from an earlier read, so every later successful call writes the kept id
  // again.
  if (members.hasWinId) SaveWindowId(settingsPath, members.winId);
  return true;
}

std::wstring GamePageOrigin() { return base::Utf8ToWide(MIRN_PAGE_ORIGIN); }

std::wstring MakeGamePageUrl(const CmdMembers& members, const std::wstring& fileParam) {
  LOG_LINE(2, kUnit, "GameLoaderWnd::LoadWeb", L"fileparam=" << fileParam);
  // An origin O and a game code G give the base O/client/index/G, followed by the query built from
  // these five values.
  return BuildGamePageUrl(GamePageBase(GamePageOrigin(), GameCode()),
                          {fileParam, members.token, members.source, members.tcext, members.tokenLogin});
}
