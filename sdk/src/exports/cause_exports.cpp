// QO_LAST_CAUSE: the cause word of the last answer delivered on the calling thread.
#include "answers/answer_cause.h"
#include "qonet.h"

extern "C" {

// Reads a thread's own value and returns a literal: nothing to guard, nothing to free.
QONET_API const char* QO_LAST_CAUSE(void) { return CauseWord(LastAnswerCause()); }

}  // extern "C"
