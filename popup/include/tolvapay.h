/* TolvaPay.dll, the popup library: its two exports (by name and by ordinal)
 * and the pointer types of a caller that binds them at run time.
 *
 * ShowDuiLibWindow shows `url` in a topmost popup with the caption
 * `labelText` and returns when it closes: 1 after its close button or Esc, 0
 * after CloseAllWindow, the system menu, or a skin that cannot be built. Call
 * it on a thread with a single-threaded COM apartment; it runs the popup's
 * message loop there. 0x0 means 800x600; the texts must outlive the call.
 *
 * CloseAllWindow may be called from any thread and does not wait; it also
 * reaches a popup whose window is still being made. */
#ifndef TOLVAPAY_H
#define TOLVAPAY_H

#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

void __cdecl CloseAllWindow(void);                                                          /* @1 */
unsigned int __cdecl ShowDuiLibWindow(const wchar_t* url, const wchar_t* labelText, int width,
                                      int height);                                          /* @2 */

typedef void(__cdecl* CloseAllWindowFn)(void);
typedef unsigned int(__cdecl* ShowDuiLibWindowFn)(const wchar_t* url, const wchar_t* labelText, int width,
                                                  int height);

#ifdef __cplusplus
}
#endif

#endif /* TOLVAPAY_H */
