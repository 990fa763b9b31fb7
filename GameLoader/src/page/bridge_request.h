// What one script-bridge request of the game page asks for. No system calls
// here.
#pragma once
#include <string>
#include <vector>

// A function the page may name in "funcation_name" (that spelling), the log
// text of a call and the private message it posts to the main window.
struct BridgeFunction {
  const char* name;
  const char* logText;
  unsigned message;
};

// "min_wnd", "close_wnd", "open_game", "wnd_mousemove".
const std::vector<BridgeFunction>& BridgeFunctionTable();

// The function a request text (ANSI code page) names: its member
// "funcation_name" as a string, compared exactly. Null for a text that is not
// JSON, not an object, or names no function of the table.
const BridgeFunction* ReadBridgeRequest(const std::string& ansiText);
