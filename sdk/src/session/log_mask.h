// Hides the values of secret keys in a log line (no Windows call). Recognised
// forms: k=v (pairs and --switches), "k":"v" (JSON, also \"k\":\"v\" inside an
// escaped JSON text), k:v. The key must stand alone (not the tail of a longer
// name); its value becomes "***", everything else is kept.
#pragma once

#include <string>

std::string MaskSecrets(const std::string& line);
