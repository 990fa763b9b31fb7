// QO_UPLOAD_ROLE: the flow is flows/role_report.
#include "flows/role_report.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_UPLOAD_ROLE(const char* role) { UploadRole(role); }

}  // extern "C"
