// QO_INIT: the flow is flows/init.
#include "flows/init.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_INIT(void* /*reserved: never read*/, const wchar_t* launchText) { Initialise(launchText); }

}  // extern "C"
