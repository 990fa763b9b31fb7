// Ownership of cJSON trees in C++ code, and their compact text.
#pragma once

#include <memory>
#include <string>

#include "cJSON.h"

struct CJsonDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using CJsonPtr = std::unique_ptr<cJSON, CJsonDeleter>;

// The compact (unformatted) text of item; "" when it cannot be printed.
inline std::string CJsonText(const cJSON* item) {
  char* printed = cJSON_PrintUnformatted(item);
  std::string text = printed != nullptr ? printed : "";
  cJSON_free(printed);
  return text;
}
