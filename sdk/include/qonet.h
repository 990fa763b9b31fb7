/* libQoNet: the channel library's C interface for game clients (64-bit Windows).
 *
 * Register one callback with RegisterCallback, then call QO_INIT, QO_LOGIN and
 * the other exports on the thread that owns the game's main window, which
 * pumps its messages. An export that answers does so by one synchronous call
 * of that callback, made before the export returns; the exports below that
 * answer nothing say so. Every text the library hands to the callback is
 * UTF-16, never NULL, owned by the library and valid only during the call
 * that delivers it: copy what you keep. Text arguments of the exports are
 * NUL-terminated UTF-8 unless said otherwise. A QO_EXIT or QO_INIT that the
 * game calls from inside any answer ends the export that answered: nothing it
 * would have done afterwards (a timer, a report, a later answer of its own)
 * follows.
 *
 * Codes: 0 is success; 200 is a failure the library found itself, with the
 * library's own text (Chinese, as the platform's players read it: for example
 * "初始化失败" when QO_INIT got no readable answer); any other code is the
 * platform's, with the platform's message.
 *
 * How long an export can block: every platform request is one HTTP POST with
 * a connect time-out of 10 s inside a time-out of 30 s for the whole exchange.
 * Each export below names the requests it sends ("group/action"; "step N" is
 * a progress report, client/sdk_step_report) and so the longest it can hold
 * the calling thread when the platform accepts connections but never answers.
 * Calls into a channel's own client library (Xunlei, iQIYI, 360) and a pay or
 * phone page that the player has open come on top: they last as long as the
 * channel's client or the player takes.
 *
 * Unloading (FreeLibrary): never free the library from inside the callback,
 * from inside any export, or while another thread is inside an export or the
 * callback; nor from a timer or window procedure of the game that runs inside
 * the pay or phone popup's message loop (QO_PAY and QO_USER_BIND_PHONE run
 * that loop on the game's thread). In each of these cases the code that
 * called FreeLibrary returns into a library that is no longer mapped and the
 * game crashes. Free it from the game's own code once every export has
 * returned, best after QO_EXIT.
 * Other threads: a thread other than the one that frees the library must not
 * be inside an export or the callback at that moment. Kept to, each unload
 * gives back what the load and the exports took, also for game threads still
 * alive at FreeLibrary, however many, or ended by TerminateThread; only a
 * thread that made a platform request and is still alive keeps one event of
 * ws2_32.dll when that DLL, loaded for the library alone, goes with it. Keep
 * ws2_32.dll loaded in the game, or let such threads end first, to keep
 * nothing.
 *
 * The library also exports the cJSON functions under cJSON's own names;
 * declare them with the header of the cJSON release it was built with. */
#ifndef QONET_H
#define QONET_H

/* The version of the library and kit this header belongs to. */
#define QONET_VERSION "1.1.0"

#if !defined(_WIN32) || !defined(_WIN64) || !(defined(_M_X64) || defined(_M_AMD64) || defined(__x86_64__))
#error "qonet.h: libQoNet.dll is a 64-bit Windows (x64) library; build the game for 64-bit Windows."
#endif

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef QONET_BUILDING
#define QONET_API __declspec(dllexport)
#else
#define QONET_API __declspec(dllimport)
#endif
/* The calling convention of every export and of the callback. */
#define QONET_CALL __cdecl

/* The one callback the game registers: (type, code, msg, data, channel).
 * type: one of the QO_TYPE_ names below; code: CODE_SUCCESS, CODE_SDK_ERROR or
 * the platform's own code; msg: a message text; data: answer data (compact
 * JSON) or empty; channel: the channel name for QO_TYPE_INIT, else empty.
 * It is called on the thread of the export that answers; what comes outside
 * an export (the QQ Game hall's events, a channel check's quit request)
 * comes on the thread of QO_INIT or QO_LOGIN while it pumps messages. Never
 * free the library from inside it. */
typedef void(QONET_CALL* GameCallback)(const wchar_t* type, int code, const wchar_t* msg, const wchar_t* data,
                                        const wchar_t* channel);

/* Codes. Any other code is the platform's own, delivered with its message. */
#define CODE_SUCCESS 0     /* success; also the quit request */
#define CODE_SDK_ERROR 200 /* a failure the library found itself */

/* Callback types: the name of the export whose outcome is delivered. */
#define QO_TYPE_INIT L"QO_INIT"
#define QO_TYPE_LOGIN L"QO_LOGIN"
#define QO_TYPE_UPLOAD_ROLE L"QO_UPLOAD_ROLE"
#define QO_TYPE_PAY L"QO_PAY"
#define QO_TYPE_REPORT_CHAT L"QO_REPORT_CHAT"
#define QO_TYPE_UIC_FILTER L"QO_UIC_FILTER"
#define QO_TYPE_GET_WANKA_INFO L"QO_GET_WANKA_INFO"
#define QO_TYPE_REPORT_WANKA L"QO_REPORT_WANKA"
#define QO_TYPE_USER_BIND_PHONE L"QO_USER_BIND_PHONE"
#define QO_TYPE_USER_BIND_PHONE_STATUS L"QO_USER_BIND_PHONE_STATUS"
#define QO_TYPE_EXIT L"QO_EXIT" /* the library asks the game to quit (code 0) */

/* The narrow string object the Steam exports return by value. It has the
 * layout of the 64-bit MSVC std::string of a release build (16-byte small
 * buffer or heap pointer, then size, then capacity), so a game built with
 * MSVC may declare these exports as returning std::string. The text always
 * fits the small buffer (capacity 15), so nothing needs freeing. */
typedef struct QoNetString {
  union {
    char buf[16];
    char* ptr;
  } text;
  unsigned long long size;
  unsigned long long capacity;
} QoNetString;

/* Stores the callback; a later call replaces it, NULL silences all answers.
 * Sends nothing; returns at once. */
QONET_API void QONET_CALL RegisterCallback(GameCallback callback);

/* Initialises the library for the channel the launch text comes from (UTF-16;
 * NULL counts as empty) and asks the platform for the game's set-up. The first
 * argument is never read. Answers QO_TYPE_INIT: code 0 with the game data
 * {"callback_key","server_id","xunlei_viplv","channel","client"} and the
 * channel name, or a failure ("xunlei_viplv" is read from the Xunlei
 * launcher's token without a signature check: grant nothing on it). On the
 * platform PC channel an incomplete
 * [tarno_pc] section gives the configuration error first and then the
 * request's own answer; on the Xunlei channel a refused authentication also
 * sends QO_TYPE_EXIT before the answer. Call it on a thread that pumps window
 * messages: the QQ Game hall link hands its events to that thread.
 * Requests: step 10, init/index, and after a successful answer step 10 again:
 * at most 3 requests, 90 s (60 s when the platform never answers: the init
 * request then fails with 200 "初始化失败" and the second step is not sent).
 * Unloading: the hall link (QQ Game hall channel, started by a successful
 * QO_INIT) lives until a later successful QO_INIT on the hall channel
 * replaces it (a failed one does not) or the process ends, and its thread
 * keeps the library loaded. FreeLibrary returns at once but leaves
 * the library mapped and the link working; its events still arrive on the
 * thread that called QO_INIT. Nothing waits for the link inside the unload. */
QONET_API void QONET_CALL QO_INIT(void* reserved, const wchar_t* launch_text);

/* Logs the player in with the proof of identity from the launch text; answers
 * QO_LOGIN (data: the platform's user data), then reports the role's login
 * itself (a QO_UPLOAD_ROLE answer the game did not ask for). Starts the
 * channel's periodic checks on the game's main window: call it from the
 * thread that owns that window. While the checks' timer is armed the library
 * keeps itself loaded: FreeLibrary without QO_EXIT leaves it mapped and the
 * timer working; QO_EXIT stops the timer and lets the library go.
 * Requests: step 30, user/login, then after a successful login step 40 and
 * role/user_login: at most 4 requests, 120 s (60 s when the platform never
 * answers). On the QQ Game hall channel the periodic check sends user/is_login
 * at most once an hour from a timer of the game's window thread: up to 30 s
 * inside the game's message loop. */
QONET_API void QONET_CALL QO_LOGIN(void);

/* Reports a role event (UTF-8 role JSON; NULL counts as ""); answers
 * QO_UPLOAD_ROLE once. Event types 1 and 5 are the library's own: reported by
 * the game they are answered with success and not sent.
 * The role JSON object (every member required, text or number):
 *   "event_type"  2 role created (role/add), 3 role entered the game
 *                 (role/login), 4 level changed (role/level); another value is
 *                 answered with success and not sent;
 *   "server_id"   must not be "" or 0;  "server_name";
 *   "role_id";  "role_name";  "role_level";  "vip_level";
 *   "guild_name";  "guild_id";
 *   "balance"     a whole number: a text or number is cut at its first "."
 *                 ("99.50" and 99.5 reach the platform as "99").
 * Optional: "power" (also sent as "fighting" when that is missing). Further
 * members are sent on. "user_id" is the logged-in player's, whatever the game
 * passes; before QO_LOGIN the game's own "user_id" is needed. Every member
 * reaches the platform as text: a number in its shortest form (12.0 as "12"),
 * true, false, null, arrays and objects as "". A missing member is answered
 * 200 "上报失败，调用QO_UPLOAD_ROLE()缺少必须参数:<name>".
 * Requests: role/<action> for event types 2 to 4: 1 request, 30 s. */
QONET_API void QONET_CALL QO_UPLOAD_ROLE(const char* role);

/* Reports a chat message of a role. Needs QO_LOGIN. Answers
 * QO_TYPE_REPORT_CHAT. The chat JSON object, every member required:
 * "server_id", "server_create_time", "role_id", "role_name", "msg",
 * "msg_type" (texts or numbers, sent as they are). "user_id" and "time" are
 * filled in by the library; further members are sent on.
 * Requests: report/chat_report: 1 request, 30 s. */
QONET_API void QONET_CALL QO_REPORT_CHAT(const char* chat_json);

/* Has the platform check a text for sensitive words in the game's scene
 * (scene > 0). Works before QO_LOGIN. Answers QO_TYPE_UIC_FILTER with the
 * platform's result data.
 * Requests: user/uic_filter: 1 request, 30 s. */
QONET_API void QONET_CALL QO_UIC_FILTER(const char* text, int scene);

/* Reads the player's VIP card data, or reports the VIP card for the player.
 * Both need QO_LOGIN; they answer QO_TYPE_GET_WANKA_INFO and
 * QO_TYPE_REPORT_WANKA with the platform's data.
 * Requests: user/dawanka_info, or user/report_dawanka: 1 request, 30 s. */
QONET_API void QONET_CALL QO_GET_WANKA_INFO(void);
QONET_API void QONET_CALL QO_REPORT_WANKA(void);

/* Places a pay order for the logged-in player. A refused or failed order
 * answers QO_TYPE_PAY with its reason. A made order opens the channel's pay
 * page and answers nothing, except on the iQIYI channel, which answers the
 * payment's outcome. With a pay popup the call returns when the popup closes;
 * without TolvaPay.dll beside the library or the game the pay page is simply
 * not shown (no answer either).
 * The order JSON object, every member required (text or number):
 *   "cp_product_id", "server_id", "server_name", "role_id", "role_name",
 *   "role_level", "product_name" (not empty), "product_desc",
 *   "amount"      more than 0 (a text counts by its leading number),
 *   "count", "notify_url".
 * "user_id" is the logged-in player's. Further members are sent on. Every
 * member reaches the platform as text: a number in its shortest form (6.5 as
 * "6.5", 6.0 as "6"), true, false, null, arrays and objects as "".
 * Requests: step 50, pay/make_order, then for a made order step 60 and, as
 * the pay page opens, step 70: at most 4 requests, 120 s (60 s when the
 * platform never answers), plus the time the pay popup stays open. */
QONET_API void QONET_CALL QO_PAY(const char* order);

/* The channel name (UTF-8) set by QO_INIT; "" before it. Owned by the library,
 * valid until the next QO_INIT. Sends nothing; returns at once. */
QONET_API const char* QONET_CALL QO_GET_CHANNEL(void);

/* Steam exports: not enabled in this build; each returns "false" at once. */
QONET_API QoNetString QONET_CALL QO_GET_STEAM_TICKET(void);
QONET_API QoNetString QONET_CALL QO_STEAM_TICKET_RESPONSE(void);
QONET_API QoNetString QONET_CALL QO_STEAM_OPEN_PAY(void);
QONET_API QoNetString QONET_CALL QO_GET_STEAMID(void); /* same function as QO_STEAM_OPEN_PAY */

/* Shows the platform's bind-phone page in a popup (900 x 537) and answers
 * QO_TYPE_USER_BIND_PHONE after the player has closed it; code 200 when
 * QO_INIT gave no bind-phone page or the popup library cannot show it.
 * Sends no request; blocks while the popup is open. */
QONET_API void QONET_CALL QO_USER_BIND_PHONE(void);

/* Whether phone binding is offered: QO_TYPE_USER_BIND_PHONE_STATUS with code 0
 * when it is, else QO_TYPE_USER_BIND_PHONE with code 200. Sends nothing. */
QONET_API void QONET_CALL QO_USER_BIND_PHONE_STATUS(void);

/* Reports a progress step of the game's own to the platform (negative numbers
 * allowed). Fire and forget: no callback; usable before QO_INIT.
 * Requests: client/sdk_game_step_report: 1 request, 30 s. */
QONET_API void QONET_CALL QO_ReportProcess(int step);

/* The game is about to end: reports the logout of the last role, closes the
 * popups, releases the channel's resources and, on the Steam and platform PC
 * channels, tells the platform's desktop client through its launcher
 * (<game_name>_main.exe of [tarno_pc], started without waiting). No answer of
 * its own (the logout report answers QO_TYPE_UPLOAD_ROLE).
 * Requests: role/logout after a login and a role report of event type 2 to 4:
 * at most 1 request, 30 s. */
QONET_API void QONET_CALL QO_EXIT(void);

/* Closes the library's popups, then opens the QQ Game hall's VIP card privilege
 * page `page_key` ("yqlbtq", "gjwktq", "srzstq", "zsfwtq", "czgxtq" or
 * "tqhqsm") in the hall's web dialog of the given size. Needs the QQ Game
 * hall; answers nothing (other keys are only logged). Sends no request and
 * does not wait for the hall. */
QONET_API void QONET_CALL QO_OPENDWK_DLG(const char* page_key, int width, int height);

/* Why the last answer delivered on the calling thread came as it came: one
 * stable lower-case word, "ok" for a success (and the quit request), "" before
 * the thread's first answer. The answer itself (code, msg, data) does not
 * change: this tells apart failures that answer alike, e.g. QO_INIT's
 * (200, "初始化失败") for "platform_down", "platform_timeout", "tls_failed",
 * "api_url_invalid", ... A refusal of the platform's own is "platform_refused",
 * its code and message in the answer. Every word, its cause and its fix are
 * in SDK.md ("Answers and causes"); new words may come in later versions.
 * Read it inside the callback or after the export has returned, on the same
 * thread; the text is static (never free it) and stays valid while the
 * library is loaded. Sends nothing; returns at once. E.g. in the callback:
 *   if (code != CODE_SUCCESS) log_line("%ls failed (%d): %s", type, code, QO_LAST_CAUSE()); */
QONET_API const char* QONET_CALL QO_LAST_CAUSE(void);

/* Function-pointer types for games that bind the exports with GetProcAddress
 * (by the undecorated names above). FARPROC goes to the export's type through
 * void (*)(void), which C and C++ allow and compilers do not warn about, e.g.
 *   QO_INIT_FN init = (QO_INIT_FN)(void (*)(void))GetProcAddress(library, "QO_INIT"); */
typedef void(QONET_CALL* RegisterCallback_FN)(GameCallback callback);
typedef void(QONET_CALL* QO_INIT_FN)(void* reserved, const wchar_t* launch_text);
typedef void(QONET_CALL* QO_LOGIN_FN)(void);
typedef void(QONET_CALL* QO_UPLOAD_ROLE_FN)(const char* role);
typedef void(QONET_CALL* QO_REPORT_CHAT_FN)(const char* chat_json);
typedef void(QONET_CALL* QO_UIC_FILTER_FN)(const char* text, int scene);
typedef void(QONET_CALL* QO_GET_WANKA_INFO_FN)(void);
typedef void(QONET_CALL* QO_REPORT_WANKA_FN)(void);
typedef void(QONET_CALL* QO_PAY_FN)(const char* order);
typedef const char*(QONET_CALL* QO_GET_CHANNEL_FN)(void);
typedef QoNetString(QONET_CALL* QO_GET_STEAM_TICKET_FN)(void);
typedef QoNetString(QONET_CALL* QO_STEAM_TICKET_RESPONSE_FN)(void);
typedef QoNetString(QONET_CALL* QO_STEAM_OPEN_PAY_FN)(void);
typedef QoNetString(QONET_CALL* QO_GET_STEAMID_FN)(void);
typedef void(QONET_CALL* QO_USER_BIND_PHONE_FN)(void);
typedef void(QONET_CALL* QO_USER_BIND_PHONE_STATUS_FN)(void);
typedef void(QONET_CALL* QO_ReportProcess_FN)(int step);
typedef void(QONET_CALL* QO_EXIT_FN)(void);
typedef void(QONET_CALL* QO_OPENDWK_DLG_FN)(const char* page_key, int width, int height);
typedef const char*(QONET_CALL* QO_LAST_CAUSE_FN)(void);

#ifdef __cplusplus
}
#endif

#endif /* QONET_H */
