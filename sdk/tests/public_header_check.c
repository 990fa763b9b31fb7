/* Game studios include the public header from C: it must compile as plain C. */
#include "qonet.h"

GameCallback public_header_check_callback_type = 0;
