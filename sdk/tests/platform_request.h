// Reads back what the API client posts: the request JSON inside a form body
// "p=<scrambled>&ts=<seconds>&...", for tests that check what was sent.
#pragma once

#include <string>
#include <vector>

#include "platform_api/scramble.h"

namespace platform_request_detail {

inline std::string FormValue(const std::string& body, const std::string& key) {
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string piece = body.substr(start, end - start);
    if (piece.rfind(key + "=", 0) == 0) return piece.substr(key.size() + 1);
    start = end + 1;
  }
  return {};
}

inline std::string PercentDecode(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The inverse of ScrambleBody for a text of that length.
inline std::string Unscramble(const std::string& scrambled) {
  const size_t n = scrambled.size();
  const size_t a = n / 6;
  if (a < 2) return scrambled;
  struct Piece {
    size_t start, length;
    bool isShort;
  };
  std::vector<Piece> pieces;
  size_t pos = 0;
  for (size_t k = 0;; ++k) {
    const bool isShort = k % 2 == 0;
    const size_t length = isShort ? a - 1 : a;
    if (n - pos <= length) break;
    pieces.push_back({pos, length, isShort});
    pos += length;
  }
  std::string out(n, '\0');
  size_t cursor = n - pos;
  out.replace(pos, n - pos, scrambled, 0, n - pos);
  for (bool wantShort : {false, true}) {
    for (const Piece& piece : pieces) {
      if (piece.isShort != wantShort) continue;
      out.replace(piece.start, piece.length, scrambled, cursor, piece.length);
      cursor += piece.length;
    }
  }
  return out;
}

}  // namespace platform_request_detail

// The request JSON text of a posted body; "" when the body is not of that form.
inline std::string DecodeRequestBody(const std::string& body) {
  using namespace platform_request_detail;
  const std::string ts = FormValue(body, "ts");
  const std::string combined = Unscramble(PercentDecode(FormValue(body, "p")));
  if (ts.empty() || combined.size() < ts.size() || combined.compare(combined.size() - ts.size(), ts.size(), ts) != 0) {
    return {};
  }
  return Base64UrlDecode(combined.substr(0, combined.size() - ts.size()));
}
