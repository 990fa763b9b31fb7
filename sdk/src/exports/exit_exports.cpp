// QO_EXIT: the flow is flows/exit.
#include "flows/exit.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_EXIT(void) { ExitGame(); }

}  // extern "C"
