// Ownership of cJSON trees in C++ code.
#pragma once

#include <memory>

#include "cJSON.h"

struct CJsonDeleter {
  void operator()(cJSON* item) const { cJSON_Delete(item); }
};
using CJsonPtr = std::unique_ptr<cJSON, CJsonDeleter>;
