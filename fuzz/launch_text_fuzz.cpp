// Launch texts come from whoever starts the game: every parser of them must
// survive any bytes, and the pair-text conversions must keep what they read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "text/cjson_ptr.h"
#include "text/jwt.h"
#include "text/launch_text.h"
#include "text/loose_json.h"
#include "text/param_map.h"
#include "text/query_json.h"
#include "channels/zhengu_fields.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // DecodeJwtPayload reports to stderr; keep the run's output readable. The
  // fuzzer's own reports keep the stream they started with, and the
  // sanitizers write to the descriptor.
  stderr = std::fopen("/dev/null", "w");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  parseExtraInfo(text);
  ParseLaunchTokens(text);
  ParseDashArgs(text);
  UrlDecode(text);
  SplitBySpace(text);
  IsJsonObjectText(text);
  if (removeNULCharacters(text).find('\0') != std::string::npos) __builtin_trap();
  const size_t start = size == 0 ? 0 : data[0] % (size + 1);
  const std::string block = ExtractBraceBlock(text, start);
  if (!block.empty() && text.compare(start, block.size(), block) != 0) __builtin_trap();
  if (!block.empty() && block.back() != '}') __builtin_trap();
  FixJsonQuotes(text);
  Base64Decode(text);
  CJsonPtr(DecodeJwtPayload(text));
  CheckZhenguFields(text);

  // A pair text without NUL bytes survives the trip through a cJSON object:
  // the map read back equals the map read from the text.
  const std::string clean = removeNULCharacters(text);
  CJsonPtr object(QueryToJson(clean));
  if (!object) return 0;
  const std::string back = JsonToQuery(object.get());
  if (ParamMap(back).entries() != ParamMap(clean).entries()) __builtin_trap();
  return 0;
}
