// QO_LOGIN: the flow is flows/login.
#include "flows/login.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_LOGIN(void) { LogIn(); }

}  // extern "C"
