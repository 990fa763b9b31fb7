/*
 * Folds libcurl result codes into the few causes the check tool names. The value is compared as a
 * CURLcode, so any code not listed here counts as kOther.
 */
#include "platform_api/transport_cause.h"

#include <curl/curl.h>

TransportCause CauseOfCurlCode(int curlCode) {
  switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
      return TransportCause::kNone;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      return TransportCause::kBadAddress;
    // A proxy name that does not resolve counts like a host name that does not resolve.
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return TransportCause::kNameNotResolved;
    case CURLE_COULDNT_CONNECT:
      return TransportCause::kRefused;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
      return TransportCause::kTlsFailure;
    // One code serves both the connect and the total time-out, so the two cannot be told apart
    // here.
    case CURLE_OPERATION_TIMEDOUT:
      return TransportCause::kTimedOut;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_HTTP2:
    // The transfer broke off after some bytes had arrived.
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_HTTP2_STREAM:
      return TransportCause::kNoAnswer;
    // libcurl reports this when a write callback returns a short count, which CurlWriteToString
    // does past kMaxAnswerBytes; any other write failure lands here too.
    case CURLE_WRITE_ERROR:
      return TransportCause::kAnswerTooLarge;
    default:
      return TransportCause::kOther;
  }
}
