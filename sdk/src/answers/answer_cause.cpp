/*
 * Keeps three per-thread cause slots: a cause noted for the next answer, the outcome of the last
 * platform exchange, and the settled cause of the last answer delivered. Exchange code records its
 * outcome through NoteExchangeCause. Flow code may name a specific cause through NoteAnswerCause.
 * Each delivery calls SettleAnswerCause, which picks one cause, stores it as the last and clears
 * both notes. CauseWord and CauseOfTransport map enum values to stable words and to answer causes.
 */
#include "answers/answer_cause.h"

namespace {

// Plain values only: a thread's slot needs no destructor, so a game thread
// that ends (or is ended) leaves nothing behind but the runtime's own data.
thread_local AnswerCause tNoted = AnswerCause::kNone;
thread_local AnswerCause tExchange = AnswerCause::kNone;
// SettleAnswerCause does not clear this slot; only the next settle or the test reset overwrites
// it, so it can be read after the export returns.
thread_local AnswerCause tLast = AnswerCause::kNone;

}  // namespace

const char* CauseWord(AnswerCause cause) {
  switch (cause) {
    case AnswerCause::kNone: return "";
    case AnswerCause::kOk: return "ok";
    case AnswerCause::kConfigMissing: return "config_missing";
    case AnswerCause::kConfigUnreadable: return "config_unreadable";
    case AnswerCause::kTokenKeyInvalid: return "token_key_invalid";
    case AnswerCause::kConfigInvalid: return "config_invalid";
    case AnswerCause::kApiUrlInvalid: return "api_url_invalid";
    case AnswerCause::kApiUrlPlaceholder: return "api_url_placeholder";
    case AnswerCause::kHostNotFound: return "host_not_found";
    case AnswerCause::kPlatformDown: return "platform_down";
    case AnswerCause::kTlsFailed: return "tls_failed";
    case AnswerCause::kPlatformTimeout: return "platform_timeout";
    case AnswerCause::kPlatformClosed: return "platform_closed";
    case AnswerCause::kAnswerTooLarge: return "answer_too_large";
    case AnswerCause::kTransportFailed: return "transport_failed";
    case AnswerCause::kAnswerNotJson: return "answer_not_json";
    case AnswerCause::kAnswerUnreadable: return "answer_unreadable";
    case AnswerCause::kPlatformRefused: return "platform_refused";
    case AnswerCause::kNotLoggedIn: return "not_logged_in";
    case AnswerCause::kInvalidArgument: return "invalid_argument";
    case AnswerCause::kChannelDllMissing: return "channel_dll_missing";
    case AnswerCause::kChannelEntryMissing: return "channel_entry_missing";
    case AnswerCause::kChannelFailed: return "channel_failed";
    case AnswerCause::kPopupMissing: return "popup_missing";
    case AnswerCause::kNotOffered: return "not_offered";
    case AnswerCause::kInternalError: return "internal_error";
  }
  // Reached only for a value outside the enumerators, such as a cast integer, so the caller still
  // gets a word rather than null.
  return "internal_error";
}

AnswerCause CauseOfTransport(TransportCause cause) {
  switch (cause) {
    case TransportCause::kNone: return AnswerCause::kNone;
    case TransportCause::kBadAddress: return AnswerCause::kApiUrlInvalid;
    case TransportCause::kNameNotResolved: return AnswerCause::kHostNotFound;
    case TransportCause::kRefused: return AnswerCause::kPlatformDown;
    case TransportCause::kTlsFailure: return AnswerCause::kTlsFailed;
    case TransportCause::kTimedOut: return AnswerCause::kPlatformTimeout;
    case TransportCause::kNoAnswer: return AnswerCause::kPlatformClosed;
    case TransportCause::kAnswerTooLarge: return AnswerCause::kAnswerTooLarge;
    case TransportCause::kOther: return AnswerCause::kTransportFailed;
  }
  // Reached only for a value outside the enumerators; it is treated like any other client failure.
  return AnswerCause::kTransportFailed;
}

void NoteAnswerCause(AnswerCause cause) { tNoted = cause; }

void NoteExchangeCause(AnswerCause cause) { tExchange = cause; }

AnswerCause ExchangeCause() { return tExchange; }

// Priority: a noted cause wins, even over code 0. Otherwise code 0 is kOk. Otherwise, if the
// exchange went fine (kOk), the answer itself lacked what the export needs. Otherwise the
// exchange's failure is used, and with no exchange noted, an internal error. Example: code 200
// after an exchange noted kPlatformTimeout settles as kPlatformTimeout.
void SettleAnswerCause(int32_t code) {
  AnswerCause cause = tNoted;
  if (cause == AnswerCause::kNone) {
    if (code == 0) {
      cause = AnswerCause::kOk;
    } else if (tExchange == AnswerCause::kOk) {
      cause = AnswerCause::kAnswerUnreadable;
    } else if (tExchange != AnswerCause::kNone) {
      cause = tExchange;
    } else {
      cause = AnswerCause::kInternalError;
    }
  }
  tLast = cause;
  // Clearing both notes here keeps a note taken for one answer from naming the next answer on this
  // thread.
  tNoted = AnswerCause::kNone;
  tExchange = AnswerCause::kNone;
}

AnswerCause LastAnswerCause() { return tLast; }

void ResetAnswerCausesForTest() {
  tNoted = AnswerCause::kNone;
  tExchange = AnswerCause::kNone;
  tLast = AnswerCause::kNone;
}
