// Phone binding: the flow is flows/bind_phone.
#include "flows/bind_phone.h"
#include "qonet.h"

extern "C" {

QONET_API void QO_USER_BIND_PHONE(void) { ShowBindPhonePage(); }

QONET_API void QO_USER_BIND_PHONE_STATUS(void) { AnswerBindPhoneStatus(); }

}  // extern "C"
