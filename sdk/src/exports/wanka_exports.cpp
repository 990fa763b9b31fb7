// The VIP card (大玩咖, "wanka", "DWK") exports: its data and report (flows/chat,
// with the other small requests) and its privilege pages in the QQ Game hall
// (flows/privilege).
#include "flows/chat.h"
#include "flows/privilege.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_GET_WANKA_INFO(void) { GetWankaInfo(); }

QONET_API void QO_REPORT_WANKA(void) { ReportWanka(); }

QONET_API void QO_OPENDWK_DLG(const char* pageKey, int width, int height) {
  OpenPrivilegeDialog(pageKey, width, height);
}

}  // extern "C"
