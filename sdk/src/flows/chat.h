// The chat report, text filter and VIP card (大玩咖) requests: one small
// request to the platform API each, answered once through the export's own
// callback type. No exception leaves any of them.
#pragma once

// QO_REPORT_CHAT with the game's chat JSON (NULL counts as ""). Needs a login.
void ReportChat(const char* chatJson) noexcept;

// QO_UIC_FILTER: the platform checks `text` for the game's scene (> 0).
void FilterText(const char* text, int scene) noexcept;

// QO_GET_WANKA_INFO and QO_REPORT_WANKA. Both need a login.
void GetWankaInfo() noexcept;
void ReportWanka() noexcept;
