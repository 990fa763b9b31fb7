// What a web browser control reports of its page, one call per event and per
// frame (the top document and every inner frame). The defaults do nothing;
// a handler overrides the events it cares about.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace ui {

class BrowserEventHandler {
 public:
  virtual ~BrowserEventHandler() = default;

  // NavigateError (271). `status` holds the error code (VT_I4 normally);
  // setting *cancel to VARIANT_TRUE suppresses the browser's error page.
  virtual void NavigateError(IDispatch* frame, VARIANT* url, VARIANT* targetFrame, VARIANT* status,
                             VARIANT_BOOL* cancel) {}
  // DocumentComplete (259).
  virtual void DocumentComplete(IDispatch* frame, VARIANT* url) {}
  // NewWindow3 (273). Setting *cancel to VARIANT_TRUE stops the browser from
  // opening a window of its own.
  virtual void NewWindow3(IDispatch** newWindow, VARIANT_BOOL* cancel, DWORD flags, BSTR urlContext, BSTR url) {}
};

}  // namespace ui
