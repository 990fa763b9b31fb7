// The chat report and the text filter: the flow is flows/chat.
#include "flows/chat.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_REPORT_CHAT(const char* chatJson) { ReportChat(chatJson); }

QONET_API void QO_UIC_FILTER(const char* text, int scene) { FilterText(text, scene); }

}  // extern "C"
