// QO_PAY: the flow is flows/pay_order.
#include "flows/pay_order.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_PAY(const char* order) { PlacePayOrder(order); }

}  // extern "C"
