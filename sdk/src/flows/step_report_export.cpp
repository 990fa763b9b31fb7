// The export through which the game reports steps of its own.
#include <string>

#include "exports/export_guard.h"
#include "qonet.h"
#include "platform_api/step_report.h"

extern "C" {

// No callback and no log line of its own; works before QO_INIT too.
QONET_API void QO_ReportProcess(int step) {
  GuardExport("QO_ReportProcess", [step] { ReportGameStep(std::to_string(step)); });
}

}  // extern "C"
