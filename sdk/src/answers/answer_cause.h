// The cause of each answer the game gets, as one stable word the game reads
// through QO_LAST_CAUSE: the answers themselves (code, text, data) stay as they
// are, so a failure answered alike for different reasons ("初始化失败" for a
// platform that is down, silent or behind a bad URL) can still be told apart.
// Per thread: what a thread notes is read by the answer that thread delivers.
// No Windows call.
#pragma once

#include <cstdint>

#include "platform_api/transport_cause.h"

enum class AnswerCause {
  kNone,                // no answer delivered on this thread yet ("")
  kOk,                  // success (code 0), also the library's quit request
  // The deployment's files.
  kConfigMissing,       // no QOSdk_config.ini beside the library or the game
  kConfigUnreadable,    // a QOSdk_config.ini is there but cannot be read (a folder, held open, a path too long)
  kTokenKeyInvalid,     // [setting] token_key missing or not 11 ASCII characters
  kConfigInvalid,       // a channel section of QOSdk_config.ini is incomplete
  kApiUrlInvalid,       // [setting] api_url is not a URL libcurl can use (an inline comment, a blank)
  kApiUrlPlaceholder,   // [setting] api_url still holds the template's placeholder host
  // The way to the platform.
  kHostNotFound,        // the platform's host name did not resolve
  kPlatformDown,        // no connection: refused, or the host unreachable
  kTlsFailed,           // the TLS handshake or the certificate check failed (https to an http server too)
  kPlatformTimeout,     // no whole answer within the time-out (a silent platform, a hung server)
  kPlatformClosed,      // connected, but the platform closed or broke off without a whole answer
  kAnswerTooLarge,      // the answer grew past the library's bound
  kTransportFailed,     // any other failure of the network client
  // The platform's answer.
  kAnswerNotJson,       // the answer is not JSON
  kAnswerUnreadable,    // JSON without a whole-number code, or a success without the data the export needs
  kPlatformRefused,     // the platform's own refusal: its code and message are in the answer
  // The game's call.
  kNotLoggedIn,         // the export needs a successful QO_LOGIN first
  kInvalidArgument,     // the game's argument is empty, not JSON, or misses a member
  // The channel's client and the library's own parts.
  kChannelDllMissing,   // the channel client's library could not be loaded
  kChannelEntryMissing, // the channel client's library lacks an entry the library calls
  kChannelFailed,       // the channel client's call failed or refused
  kPopupMissing,        // TolvaPay.dll or its entry is missing beside the library and the game
  kNotOffered,          // the platform offered no such page (phone binding)
  kInternalError,       // the library failed inside (out of memory, an exception caught)
};

// The cause's word: lower case ASCII, stable across versions.
const char* CauseWord(AnswerCause cause);

// The word for a network exchange that brought no answer.
AnswerCause CauseOfTransport(TransportCause cause);

// Notes the cause of the next answer this thread delivers.
void NoteAnswerCause(AnswerCause cause);

// Notes how this thread's last platform exchange went (the network client and
// the platform API client do this for every request): a failure answer with
// no cause noted is named after it.
void NoteExchangeCause(AnswerCause cause);
AnswerCause ExchangeCause();  // kNone when none was noted since the last answer

// Called by every delivery, before the game's callback: settles the answer's
// cause (the noted one; else kOk for code 0; else the last exchange's, a
// success answer lacking what the export needs counting as kAnswerUnreadable)
// and clears both notes.
void SettleAnswerCause(int32_t code);

// The cause of the last answer delivered on this thread.
AnswerCause LastAnswerCause();

// Tests: this thread's notes and last cause back to kNone.
void ResetAnswerCausesForTest();
