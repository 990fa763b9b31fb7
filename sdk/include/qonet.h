/* libQoNet: the channel library's C interface for game clients (64-bit Windows).
 *
 * Register one callback with RegisterCallback, then call QO_INIT, QO_LOGIN and
 * the other exports on the thread that owns the game's main window. An export
 * that answers does so by one synchronous call of that callback, made before
 * the export returns; the exports below that answer nothing say so. Every
 * text the library hands to the callback is UTF-16, never NULL, owned by the
 * library and valid only during the call that delivers it: copy what you
 * keep. Text arguments of the exports are NUL-terminated UTF-8 unless said
 * otherwise. A QO_EXIT or QO_INIT that the game calls from inside any answer
 * ends the export that answered: nothing it would have done afterwards (a
 * timer, a report, a later answer of its own) follows.
 *
 * The library also exports the cJSON functions under cJSON's own names;
 * declare them with the header of the cJSON release it was built with. */
#ifndef QONET_H
#define QONET_H

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#ifdef QONET_BUILDING
#define QONET_API __declspec(dllexport)
#else
#define QONET_API __declspec(dllimport)
#endif

/* The one callback the game registers: (type, code, msg, data, channel).
 * type: one of the QO_TYPE_ names below; code: CODE_SUCCESS, CODE_SDK_ERROR or
 * the platform's own code; msg: a message text; data: answer data (compact
 * JSON) or empty; channel: the channel name for QO_TYPE_INIT, else empty. */
typedef void (*GameCallback)(const wchar_t* type, int code, const wchar_t* msg,
                             const wchar_t* data, const wchar_t* channel);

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

/* Stores the callback; a later call replaces it, NULL silences all answers. */
QONET_API void RegisterCallback(GameCallback callback);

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
 * Unloading: the hall link (QQ Game hall channel, started by a successful
 * QO_INIT) lives until a later successful QO_INIT on the hall channel
 * replaces it (a failed one does not) or the process ends, and its thread
 * keeps the library loaded. FreeLibrary returns at once but leaves
 * the library mapped and the link working; its events still arrive on the
 * thread that called QO_INIT. Nothing waits for the link inside the unload. */
QONET_API void QO_INIT(void* reserved, const wchar_t* launch_text);

/* Logs the player in with the proof of identity from the launch text; answers
 * QO_LOGIN (data: the platform's user data), then reports the role's login
 * itself (a QO_UPLOAD_ROLE answer the game did not ask for). Starts the
 * channel's periodic checks on the game's main window: call it from the
 * thread that owns that window. While the checks' timer is armed the library
 * keeps itself loaded: FreeLibrary without QO_EXIT leaves it mapped and the
 * timer working; QO_EXIT stops the timer and lets the library go. */
QONET_API void QO_LOGIN(void);

/* Reports a role event (UTF-8 role JSON; NULL counts as ""); answers
 * QO_UPLOAD_ROLE once. Event types 1 and 5 are the library's own: reported by
 * the game they are answered with success and not sent. */
QONET_API void QO_UPLOAD_ROLE(const char* role);

/* Reports a chat message of a role (JSON object text with server_id,
 * server_create_time, role_id, role_name, msg and msg_type; user_id and time
 * are filled in by the library). Needs QO_LOGIN. Answers QO_TYPE_REPORT_CHAT. */
QONET_API void QO_REPORT_CHAT(const char* chat_json);

/* Has the platform check a text for sensitive words in the game's scene
 * (scene > 0). Works before QO_LOGIN. Answers QO_TYPE_UIC_FILTER with the
 * platform's result data. */
QONET_API void QO_UIC_FILTER(const char* text, int scene);

/* Reads the player's VIP card data, or reports the VIP card for the player.
 * Both need QO_LOGIN; they answer QO_TYPE_GET_WANKA_INFO and
 * QO_TYPE_REPORT_WANKA with the platform's data. */
QONET_API void QO_GET_WANKA_INFO(void);
QONET_API void QO_REPORT_WANKA(void);

/* Places a pay order for the logged-in player: order is a JSON object text
 * (cp_product_id, server_id, server_name, role_id, role_name, role_level,
 * product_name, product_desc, amount, count, notify_url; more members are sent
 * on). A refused or failed order answers QO_TYPE_PAY with its reason. A made
 * order opens the channel's pay page and answers nothing, except on the
 * iQIYI channel, which answers the payment's outcome. With a pay popup the
 * call returns when the popup closes. */
QONET_API void QO_PAY(const char* order);

/* The channel name (UTF-8) set by QO_INIT; "" before it. Owned by the library,
 * valid until the next QO_INIT. */
QONET_API const char* QO_GET_CHANNEL(void);

/* Steam exports: not enabled in this build; each returns "false". */
QONET_API QoNetString QO_GET_STEAM_TICKET(void);
QONET_API QoNetString QO_STEAM_TICKET_RESPONSE(void);
QONET_API QoNetString QO_STEAM_OPEN_PAY(void);
QONET_API QoNetString QO_GET_STEAMID(void); /* same function as QO_STEAM_OPEN_PAY */

/* Shows the platform's bind-phone page in a popup (900 x 537) and answers
 * QO_TYPE_USER_BIND_PHONE after the player has closed it; code 200 when
 * QO_INIT gave no bind-phone page or the popup library cannot show it. */
QONET_API void QO_USER_BIND_PHONE(void);

/* Whether phone binding is offered: QO_TYPE_USER_BIND_PHONE_STATUS with code 0
 * when it is, else QO_TYPE_USER_BIND_PHONE with code 200. */
QONET_API void QO_USER_BIND_PHONE_STATUS(void);

/* Reports a progress step of the game's own to the platform (negative numbers
 * allowed). Fire and forget: no callback; usable before QO_INIT. */
QONET_API void QO_ReportProcess(int step);

/* The game is about to end: reports the logout of the last role, closes the
 * popups, releases the channel's resources and, on the Steam and platform PC
 * channels, tells the platform's desktop client through its launcher. No
 * answer of its own. */
QONET_API void QO_EXIT(void);

/* Closes the library's popups, then opens the QQ Game hall's VIP card privilege
 * page `page_key` ("yqlbtq", "gjwktq", "srzstq", "zsfwtq", "czgxtq" or
 * "tqhqsm") in the hall's web dialog of the given size. Needs the QQ Game
 * hall; answers nothing (other keys are only logged). */
QONET_API void QO_OPENDWK_DLG(const char* page_key, int width, int height);

#ifdef __cplusplus
}
#endif

#endif /* QONET_H */
