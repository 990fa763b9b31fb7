// The debug log qosdk.log: one UTF-8 line per call, only when the debug switch
// is on. Secret values are masked before a line is written (also every
// channel's proofs of identity from the channel table, and the keys the
// session's channel names in sLogSecretKeys).
#pragma once

#include <ostream>
#include <string>

// The program folder + "\qosdk.log", or "D:\qosdk.log" when the folder is
// unknown or holds a CJK ideograph (U+4E00..U+9FAF). UTF-8.
std::string GetLogFilePath();

void WriteLog(const std::string& message);

// Whether WriteLog writes: a caller whose line would copy large outside text
// builds it only when this is true.
bool DebugLogEnabled();

void WriteUtf8Bom(std::ostream& out);
