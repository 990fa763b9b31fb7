// The library's one network client: a form POST on libcurl's easy interface,
// synchronous on the calling thread, every step in the debug log.
#pragma once

#include <cstddef>
#include <string>

#include "platform_api/transport_cause.h"

// Posts body (NUL-terminated; nullptr counts as empty) as
// application/x-www-form-urlencoded and returns the answer body byte for byte,
// whatever the HTTP status. Empty on any failure, also when the transfer
// broke off after some bytes or the answer grew past kMaxAnswerBytes. https is verified against
// the Windows root store, or against the PEM bundle of [setting] ca_file when
// that is set (read on the first https request; a relative path is taken
// from the library's folder). Connect time-out 10 s, whole exchange 30 s.
// The cause of a failure is noted for the thread's next answer (answer_cause.h).
std::string HttpPost(std::string url, const char* body);

// The time-outs of every exchange (see HttpPost).
inline constexpr long kHttpConnectTimeoutMs = 10'000;
inline constexpr long kHttpTotalTimeoutMs = 30'000;

// One exchange as the transport saw it.
struct HttpExchange {
  std::string body;     // the answer body; empty after any failure
  long status = 0;      // the answer's HTTP status; 0 when no status line came
  TransportCause cause = TransportCause::kNone;
  std::string detail;   // libcurl's text of the failure ("" without one)
};

// What HttpPost takes from the deployment settings, given instead.
struct HttpSettings {
  std::string caFile;           // PEM bundle for https; "" for the Windows root store
  long connectTimeoutMs = kHttpConnectTimeoutMs;
  long totalTimeoutMs = kHttpTotalTimeoutMs;
};

// HttpPost with the settings given and the cause of a failure kept: the check
// tool's way to the platform, so it meets the platform exactly as the library does.
HttpExchange HttpPostExchange(const std::string& url, const char* body, const HttpSettings& settings);

// The CA bundle for a ca_file value: a relative path is taken from the
// library's folder, never from the current directory, where anyone could
// plant a CA of their own.
std::string CaFileFrom(const std::string& value, const std::wstring& libraryFolder);

// The bound on an answer as libcurl hands it over (after any transfer or
// content decoding, so a compressed bomb meets it too); far above any real
// platform answer.
inline constexpr size_t kMaxAnswerBytes = 4 * 1024 * 1024;

// libcurl write callback: appends to the std::string behind target; a chunk
// that would take it past kMaxAnswerBytes gets a short count, which ends the
// transfer as failed.
size_t CurlWriteToString(void* data, size_t size, size_t count, std::string* target);

// Tests only: replaces the time-outs (milliseconds); 0, 0 restores the defaults.
void SetHttpTimeoutsForTest(long connect_ms, long total_ms);
