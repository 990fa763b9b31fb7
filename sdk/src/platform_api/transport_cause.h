// Why an exchange with the platform brought no answer, in the transport's own
// terms: the library answers every one of them alike ("no answer"), the check
// tool names them. No Windows call.
#pragma once

enum class TransportCause {
  kNone,             // an answer came whole (whatever its HTTP status)
  kBadAddress,       // the URL is not one libcurl can use
  kNameNotResolved,  // the host name did not resolve
  kRefused,          // no connection: refused, or the host unreachable
  kTlsFailure,       // the TLS handshake or the certificate check failed
  kTimedOut,         // the connect or the whole exchange outlasted its time-out
  kNoAnswer,         // connected, but the peer closed or broke off without a whole answer
  kAnswerTooLarge,   // the answer grew past kMaxAnswerBytes
  kOther,            // any other failure of libcurl
};

// The cause of a libcurl result code (CURLcode; 0 is kNone).
TransportCause CauseOfCurlCode(int curlCode);
