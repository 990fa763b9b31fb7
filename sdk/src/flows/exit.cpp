// QO_EXIT: the logout report, the popups and what the channel gives back (its
// driver's release step: on the Steam and platform PC channels the launcher
// that tells the platform's desktop client that the game has ended).
#include "flows/exit.h"

#include <string>

#include "answers/export_guard.h"
#include "channels/channel_table.h"
#include "flows/login_timer.h"
#include "flows/role_report.h"
#include "flows/role_rules.h"
#include "flows/session_watch.h"
#include "popup_library/popup_library.h"
#include "qonet.h"
#include "session/config_file.h"
#include "session/debug_log.h"
#include "session/log_prefix.h"
#include "session/session.h"

namespace {

const char* TrueFalse(bool value) { return value ? "true" : "false"; }

// Set while the logout report waits for its answer: a game that calls QO_EXIT
// from that answer would otherwise report the logout again, and again.
bool gReportingLogout = false;

void ReportLogout() {
  SdkSession& s = Session();
  if (gReportingLogout) {
    WriteLog("QO_EXIT: called from the logout report's answer, no second report");
  } else if (s.sIsLogined && !s.sLastRoleInfo.empty()) {
    const std::string role = buildAutoRoleInfo("5", s.sLastRoleInfo, s.sUserId);
    WriteLog("QO_EXIT: 自动上报 event_type=5 -----" + LogPrefix(role));
    gReportingLogout = true;
    UploadRoleInternally(role);
    gReportingLogout = false;
  } else {
    WriteLog(std::string("QO_EXIT: 跳过自动上报 event_type=5, sIsLogined=") + TrueFalse(s.sIsLogined) +
             " sLastRoleInfo.empty=" + TrueFalse(s.sLastRoleInfo.empty()));
  }
}

// Only a popup library the game already has; exit never loads it.
void ClosePopups() {
  if (CloseAllWindowFn closeAll = PopupCloseAllEntry(FindLoadedPopupLibrary())) {
    WriteLog("QO_EXIT: calling TolvaPay CloseAllWindow");
    closeAll();
  }
}

// The timer of the channel's periodic check where the row says so, then what
// the driver gives back.
void ReleaseChannel() {
  const ChannelRow& row = ChannelRowFor(Session().sChannelID);
  if (row.exitStopsLoginCheck) StopLoginTimer();
  if (const ChannelDriver& driver = DriverOf(row); driver.release != nullptr) driver.release();
}

}  // namespace

// Each stage runs even when an earlier one failed: the game ends after this.
// A QO_EXIT or QO_INIT the game calls from the logout report's answer has
// done (or undone) the rest.
void ExitGame() noexcept {
  BeginNewSession();
  const SessionWatch session;
  GuardExport("QO_EXIT", [] { WriteLog("--------------------------------QO_EXIT"); });
  GuardExport("QO_EXIT", ReportLogout);
  if (GuardExportOr("QO_EXIT", false, [&] { return session.Ended("QO_EXIT"); })) return;
  GuardExport("QO_EXIT", ClosePopups);
  GuardExport("QO_EXIT", ReleaseChannel);
}
