// The launcher's private window messages and timer ids, in one place for the
// windows that handle them and the code that posts them. No system header
// here: pure code names the messages too.
#pragma once

constexpr unsigned kLauncherMessageBase = 0x0400;  // WM_USER

// Main window: timer, notification area and page requests.
constexpr unsigned TIMER_DOWNLOAD_DOTS = kLauncherMessageBase + 100;     // 0x464, a WM_TIMER id
constexpr unsigned WM_TRAY_NOTIFY = kLauncherMessageBase + 102;          // 0x466, lParam: mouse message
constexpr unsigned WM_WEB_LOADED = kLauncherMessageBase + 104;           // 0x468
constexpr unsigned WM_WEB_MIN_WND = kLauncherMessageBase + 105;          // 0x469
constexpr unsigned WM_WEB_CLOSE_WND = kLauncherMessageBase + 106;        // 0x46A
constexpr unsigned WM_WEB_OPEN_GAME = kLauncherMessageBase + 107;        // 0x46B, wParam: the request's cookie
constexpr unsigned WM_WEB_WND_MOUSEMOVE = kLauncherMessageBase + 108;    // 0x46C
constexpr unsigned WM_SHOW_MAIN_WND = kLauncherMessageBase + 109;        // 0x46D, from a second start
constexpr unsigned WM_UNPACK_DONE = kLauncherMessageBase + 110;          // 0x46E, wParam: error flag
constexpr unsigned WM_DOWNLOAD_DONE = kLauncherMessageBase + 111;        // 0x46F, wParam: error flag
constexpr unsigned WM_DOWNLOAD_PROGRESS = kLauncherMessageBase + 112;    // 0x470, wParam: progress value
constexpr unsigned WM_WEB_NAVIGATE_ERROR = kLauncherMessageBase + 113;   // 0x471

// Sent to the platform's game-manager window.
constexpr unsigned WM_GAME_START_FAILED = kLauncherMessageBase + 323;    // 0x543
constexpr unsigned WM_GAME_TYPEMODE_START = kLauncherMessageBase + 324;  // 0x544

// Window base: pairing a window with the popup over it, and the popup's shake.
constexpr unsigned WM_REGISTER_POPUP = kLauncherMessageBase + 600;  // 0x658, lParam: the popup
constexpr unsigned WM_SHAKE_POPUP = kLauncherMessageBase + 601;     // 0x659
constexpr unsigned TIMER_SHAKE = 10;

// Command of the notification-area menu's one item.
constexpr unsigned IDM_EXIT = 16;

static_assert(WM_SHOW_MAIN_WND == 0x46D && WM_WEB_NAVIGATE_ERROR == 0x471);
static_assert(WM_GAME_START_FAILED == 0x543 && WM_REGISTER_POPUP == 0x658);
