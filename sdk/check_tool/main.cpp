// qonet-check: is a game folder ready for libQoNet.dll? Run it in the game's
// folder or give it the folder; it reports in English and exits 0 when the
// folder is ready, 1 when it is not (2: the command line is wrong).
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include "base/text_convert.h"
#include "check_options.h"
#include "check_report.h"
#include "console_output.h"
#include "folder_facts.h"
#include "platform_probe.h"
#include "qonet.h"
#include "session/config_file.h"
#include "session/system_helpers.h"

namespace {

// Builds the probe's transport settings. caFile comes from the folder's [setting] ca_file. With
// --timeout, the total limit becomes seconds × 1000 (e.g. 5 gives 5000 ms), and the connect limit
// is lowered to match when it is larger, so connecting never outlasts the whole request. Without
// --timeout (0), HttpSettings' own defaults stand.
HttpSettings TransportSettings(const FolderFacts& facts, const CheckOptions& options) {
  HttpSettings settings;
  settings.caFile = facts.caFile;
  if (options.timeoutSeconds > 0) {
    settings.totalTimeoutMs = options.timeoutSeconds * 1000;
    if (settings.connectTimeoutMs > settings.totalTimeoutMs) settings.connectTimeoutMs = settings.totalTimeoutMs;
  }
  return settings;
}

// Uses the long-path form, so a folder past the classic path length can still be checked. A
// missing path and a plain file both give false.
bool IsFolder(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(LongPathForm(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Returns 2 when the folder is not there; otherwise 0 or 1 from the report's verdict.
int Run(const CheckOptions& options) {
  const std::wstring folder = options.folder.empty() ? CurrentFolder() : FullPath(options.folder);
  if (!IsFolder(folder)) {
    WriteOut("qonet-check: there is no folder " + base::WideToUtf8(folder) + "\n");
    return 2;
  }
  std::optional<std::string> launchText;
  if (options.hasLaunchText) launchText = base::WideToUtf8(options.launchText);
  const FolderFacts facts = GatherFolderFacts(folder, launchText);
  WriteOut("qonet-check " QONET_VERSION ": is this game folder ready for libQoNet.dll?\nFolder: " + facts.folder +
           "\n\n");
  // The request is sent only when ProbeOrigin yields an origin. Otherwise the report is built with
  // no probe at all.
  std::optional<ProbeOutcome> probe;
  if (const std::optional<std::string> origin = ProbeOrigin(facts)) {
    probe = ProbePlatform(*origin, facts, TransportSettings(facts, options));
  }
  const CheckReport report = ReportFor(facts, probe);
  WriteOut(ReportText(report));
  return report.Ready() ? 0 : 1;
}

}  // namespace

// Exits 2 on a wrong command line, after the error and the usage text. Exits 0 for help. Otherwise
// returns whatever Run returns.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> args(argv + 1, argv + argc);
  const CheckOptions options = ParseCheckOptions(args);
  if (!options.error.empty()) {
    WriteOut("qonet-check: " + options.error + "\n\n" + kCheckUsage);
    return 2;
  }
  if (options.help) {
    WriteOut(kCheckUsage);
    return 0;
  }
  return Run(options);
}
