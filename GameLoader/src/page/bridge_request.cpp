/*
 * Matches one page request text against a fixed table of four bridge functions, each pairing a
 * name with its log text and the message it posts.
 */
#include "page/bridge_request.h"

#include <exception>

#include <json/reader.h>
#include <json/value.h>

#include "core/launcher_messages.h"

const std::vector<BridgeFunction>& BridgeFunctionTable() {
  // This function-local static is built once, on the first call, so the pointers ReadBridgeRequest
  // returns stay valid for the rest of the process.
  static const std::vector<BridgeFunction> table = {
      {"min_wnd", "min_wnd call", WM_WEB_MIN_WND},
      {"close_wnd", "close_wnd call", WM_WEB_CLOSE_WND},
      {"open_game", "open_game call", WM_WEB_OPEN_GAME},
      {"wnd_mousemove", "wnd_mousemove call", WM_WEB_WND_MOUSEMOVE},
  };
  return table;
}

const BridgeFunction* ReadBridgeRequest(const std::string& ansiText) {
  Json::Value root;
  try {
    // A failed parse and a thrown exception both end in null.
    if (!Json::Reader().parse(ansiText, root)) return nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
  if (!root.isObject()) return nullptr;
  // Indexing through a const reference only looks the member up; on a non-const Json::Value,
  // operator[] would insert a null member.
  const Json::Value& name = static_cast<const Json::Value&>(root)["funcation_name"];
  if (!name.isString()) return nullptr;
  const std::string text = name.asString();
  for (const BridgeFunction& function : BridgeFunctionTable()) {
    if (text == function.name) return &function;
  }
  return nullptr;
}
