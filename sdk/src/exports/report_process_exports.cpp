// QO_ReportProcess: a progress step of the game's own, sent as a step report
// (platform_api/step_report).
#include <string>

#include "answers/export_guard.h"
#include "platform_api/step_report.h"
#include "qonet.h"

extern "C" {

// No callback and no log line of its own; works before QO_INIT too.
QONET_API void QO_ReportProcess(int step) {
  GuardExport("QO_ReportProcess", [step] { ReportGameStep(std::to_string(step)); });
}

}  // extern "C"
