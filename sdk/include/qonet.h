/* libQoNet: the channel library's C interface for game clients (64-bit Windows).
 *
 * Every text the library hands to the game is UTF-16 and owned by the library;
 * it is valid only during the call that delivers it. */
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

/* The one callback the game registers: (type, code, msg, data, channel). */
typedef void (*GameCallback)(const wchar_t* type, int code, const wchar_t* msg,
                             const wchar_t* data, const wchar_t* channel);

#ifdef __cplusplus
}
#endif

#endif /* QONET_H */
