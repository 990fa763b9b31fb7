// Log lines carry outside text (launch texts, answers): masking must never
// crash or read out of bounds, whatever the line holds. And it must hold its
// promise: the input also picks a secret key, a form and a random secret;
// the secret, as written into a line (also one carried in JSON strings, each
// level escaped its own way, \u00XX forms too), never survives masking.
#include <cstddef>
#include <cstdint>
#include <string>

#include "secret_line_forms.h"
#include "session/log_mask.h"
#include "text/utf8.h"

namespace {

void CheckSecretNeverSurvives(const uint8_t* data, size_t size) {
  uint64_t seed = 1469598103934665603ull;
  for (size_t i = 0; i < size; ++i) seed = (seed ^ data[i]) * 1099511628211ull;
  secret_forms::Random random(seed);
  const auto& keys = secret_forms::SecretKeys();
  const std::string& key = keys[random.Next(static_cast<uint32_t>(keys.size()))];
  const int form = static_cast<int>(random.Next(secret_forms::kFormCount));
  const int levels = static_cast<int>(random.Next(secret_forms::kDeepestNesting + 1));
  const secret_forms::Line line = secret_forms::Nested(secret_forms::MakeLine(random, key, form), levels, random);
  // The line may also sit inside outside text.
  const std::string around(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
  for (const std::string& text : {line.text, around + "\n" + line.text}) {
    if (MaskSecrets(text).find(line.secret) != std::string::npos) __builtin_trap();
  }
  // Alone, the line's pair, switch and colon values hide their tails too (in
  // outside text an odd quote before it may open a string the value ends in).
  if (!line.tail.empty() && MaskSecrets(line.text).find(line.tail) != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string masked = MaskSecrets(text);
  // Only values are replaced, each by three characters.
  if (masked.size() > text.size() + 3 * (text.size() / 2 + 1)) __builtin_trap();
  IsWellFormedUtf8(text);
  CheckSecretNeverSurvives(data, size);
  return 0;
}
