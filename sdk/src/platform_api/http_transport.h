// The library's one network client: a form POST on libcurl's easy interface,
// synchronous on the calling thread, every step in the debug log.
#pragma once

#include <cstddef>
#include <string>

// Posts body (NUL-terminated; nullptr counts as empty) as
// application/x-www-form-urlencoded and returns the answer body byte for byte,
// whatever the HTTP status. Empty on any failure, also when the transfer
// broke off after some bytes or the answer grew past kMaxAnswerBytes. https is verified against
// the Windows root store, or against the PEM bundle of [setting] ca_file when
// that is set (read on the first https request; a relative path is taken
// from the library's folder). Connect time-out 10 s, whole exchange 30 s.
std::string HttpPost(std::string url, const char* body);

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
